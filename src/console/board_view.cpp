#include "console/board_view.h"

#include <cstring>
#include <iostream>
#include <string>

#include "console/colour.h"
#include "console/console.h"
#include "rules/rules.h"

namespace {

// The frame is composed here and leaves in one insertion: a redraw after every
// key costs little more than its bytes. The buffer keeps its capacity between
// frames.
std::string frame;

void put(const char* text) {
    frame.append(text, std::strlen(text));
}

// Row and column labels; a few digits at most.
void putNumber(int value) {
    char digits[12];
    int length = 0;
    unsigned magnitude =
        value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (value < 0) frame += '-';
    while (length > 0) frame += digits[--length];
}

// One horizontal rule of the frame: left corner, "───" per column joined by
// `join`, right corner.
void putRule(const Palette& colours, int size, const char* left, const char* join,
             const char* right) {
    put(colours.frame);
    put(left);
    for (int c = 0; c < size; ++c) {
        put("───");
        if (c < size - 1) put(join);
    }
    put(right);
    frame += '\n';
    put(RESET);
}

void putSquare(const Palette& colours, const Game& game, int r, int c, char disk,
               bool highlighted) {
    if (highlighted) put(colours.highlight);
    frame += ' ';
    const char square = game.board[r][c];
    if (square == BLACK_DISK) {
        put(colours.blackDisk);
        put(BLACK_GLYPH);
        put(RESET);
    } else if (square == WHITE_DISK) {
        put(colours.whiteDisk);
        put(WHITE_GLYPH);
        put(RESET);
    } else if (game.hintsEnabled && isValidMove(game, r, c, disk)) {
        put(colours.hint);
        frame += '*';
        put(RESET);
    } else {
        frame += ' ';
    }
    if (highlighted) put(RESET);
    frame += ' ';
}

void composeBoard(const Game& game, int cursorRow, int cursorCol) {
    const Palette& colours = palette();
    const int n = game.size;
    const char disk = diskToMove(game);
    frame.clear();
    put(CURSOR_HOME);

    put(colours.frame);
    put("   ");
    for (int c = 0; c < n; ++c) {
        putNumber(c);
        put("   ");
    }
    put(RESET);
    frame += '\n';

    putRule(colours, n, "  ┌", "┬", "┐");
    for (int r = 0; r < n; ++r) {
        put(colours.frame);
        putNumber(r);
        put(" │");
        put(RESET);
        for (int c = 0; c < n; ++c) {
            putSquare(colours, game, r, c, disk, r == cursorRow && c == cursorCol);
            if (c < n - 1) {
                put(colours.frame);
                put("│");
                put(RESET);
            }
        }
        put(colours.frame);
        put("│\n");
        put(RESET);
        if (r < n - 1) putRule(colours, n, "  ├", "┼", "┤");
    }
    putRule(colours, n, "  └", "┴", "┘");
}

}  // namespace

void drawBoard(const Game& game, int cursorRow, int cursorCol) {
    composeBoard(game, cursorRow, cursorCol);
    std::cout.write(frame.data(), static_cast<std::streamsize>(frame.size()));
    std::cout.flush();
}
