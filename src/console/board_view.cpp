#include "console/board_view.h"

#include <iostream>

#include "console/console.h"
#include "rules/rules.h"

namespace {

// One horizontal rule of the frame: left corner, "───" per column joined by
// `join`, right corner.
void drawRule(int size, const char* left, const char* join, const char* right) {
    std::cout << CYAN << left;
    for (int c = 0; c < size; ++c) {
        std::cout << "───";
        if (c < size - 1) std::cout << join;
    }
    std::cout << right << '\n' << RESET;
}

void drawSquare(const Game& game, int r, int c, char disk, bool highlighted) {
    if (highlighted) std::cout << WHITE_BACKGROUND;
    std::cout << ' ';
    const char square = game.board[r][c];
    if (square == BLACK_DISK) {
        std::cout << BOLD_BLACK << BLACK_GLYPH << RESET;
    } else if (square == WHITE_DISK) {
        std::cout << BOLD_WHITE << WHITE_GLYPH << RESET;
    } else if (game.hintsEnabled && isValidMove(game, r, c, disk)) {
        std::cout << YELLOW << '*' << RESET;
    } else {
        std::cout << ' ';
    }
    if (highlighted) std::cout << RESET;
    std::cout << ' ';
}

}  // namespace

void drawBoard(const Game& game, int cursorRow, int cursorCol) {
    const int n = game.size;
    const char disk = diskToMove(game);
    std::cout << CURSOR_HOME;

    std::cout << CYAN << "   ";
    for (int c = 0; c < n; ++c) std::cout << c << "   ";
    std::cout << RESET << '\n';

    drawRule(n, "  ┌", "┬", "┐");
    for (int r = 0; r < n; ++r) {
        std::cout << CYAN << r << " │" << RESET;
        for (int c = 0; c < n; ++c) {
            drawSquare(game, r, c, disk, r == cursorRow && c == cursorCol);
            if (c < n - 1) std::cout << CYAN << "│" << RESET;
        }
        std::cout << CYAN << "│\n" << RESET;
        if (r < n - 1) drawRule(n, "  ├", "┼", "┤");
    }
    drawRule(n, "  └", "┴", "┘");
    std::cout.flush();
}
