#include "play/turn_loop.h"

#include <iostream>
#include <string>

#include "console/board_view.h"
#include "console/console.h"
#include "console/printable.h"
#include "records/history.h"
#include "records/saved_game.h"
#include "records/statistics.h"
#include "rules/bot.h"
#include "rules/rules.h"

namespace {

// What a person's turn ends in: a chosen square, or leaving the game.
enum class TurnEnd { MOVE, QUIT };

void computerTurn(const Game& game, int status, int& row, int& col) {
    drawBoard(game, NO_CURSOR, NO_CURSOR);
    clearLinesBelow(status, 2);
    moveToRow(status);
    std::cout << "Robot is thinking...\n";
    pauseSeconds(1);
    botMove(game, row, col);
    clearLinesBelow(status, 2);
    moveToRow(status);
    std::cout << "Robot moved at: " << row << ", " << col << "\n";
    pauseSeconds(1);
}

// Moves the cursor for a direction key (a prefixed code or W/A/S/D); false
// for any other key.
bool steerCursor(int key, bool prefixed, int& row, int& col, int size) {
    int rowStep = 0;
    int colStep = 0;
    if (prefixed) {
        if (key == KEY_UP) rowStep = -1;
        if (key == KEY_DOWN) rowStep = 1;
        if (key == KEY_LEFT) colStep = -1;
        if (key == KEY_RIGHT) colStep = 1;
    } else {
        if (key == 'w' || key == 'W') rowStep = -1;
        if (key == 's' || key == 'S') rowStep = 1;
        if (key == 'a' || key == 'A') colStep = -1;
        if (key == 'd' || key == 'D') colStep = 1;
    }
    if (rowStep == 0 && colStep == 0) return false;
    moveCursor(row, col, rowStep, colStep, size);
    return true;
}

// Saves the game the person quits; a save that cannot be written is told,
// and waits for a key, so the person knows the game is not kept.
void saveAndTell(const Game& game) {
    const std::string reason = saveCurrentGame(game);
    if (reason.empty()) return;
    std::cout << "Could not save the game: " << reason << "\n"
              << "Press any key to continue...\n";
    waitForKey();
}

TurnEnd personTurn(const Game& game, int status, char disk, int& row, int& col) {
    row = 0;
    col = 0;
    const Player& p = game.player[game.currentPlayer];
    for (;;) {
        drawBoard(game, row, col);
        clearLinesBelow(status, 3);
        moveToRow(status);
        std::cout << printable(p.name)
                  << "'s turn: " << (disk == BLACK_DISK ? "Black ●" : "White ○") << "\n";
        const int key = readKey();
        if (isKeyPrefix(key)) {
            steerCursor(readKey(), true, row, col, game.size);
            continue;
        }
        if (steerCursor(key, false, row, col, game.size)) continue;
        if (key == KEY_ENTER && isValidMove(game, row, col, disk)) return TurnEnd::MOVE;
        if ((key == 'q' || key == 'Q') && askYesNo("Do you wanna quit the game?")) {
            if (askYesNo("Do you wanna save the game?")) saveAndTell(game);
            return TurnEnd::QUIT;
        }
    }
}

void announceResult(const Game& game, int status) {
    drawBoard(game, NO_CURSOR, NO_CURSOR);
    clearLinesBelow(status, 3);
    const int black = countDisks(game, BLACK_DISK);
    const int white = countDisks(game, WHITE_DISK);
    moveToRow(status);
    std::cout << "Game Over!\n"
              << "Black ●: " << black << " | White ○: " << white << "\n";
    if (black > white) {
        std::cout << printable(game.player[0].name) << " wins!\n";
    } else if (white > black) {
        std::cout << printable(game.player[1].name) << " wins!\n";
    } else {
        std::cout << "It's a draw!\n";
    }
    for (const std::string& reason : recordFinishedGame(game, black, white)) {
        std::cout << "Could not record this game: " << reason << "\n";
    }
    std::cout.flush();
    std::cout << "Press any key to return to menu...\n";
    waitForKey();
}

}  // namespace

void warnIfBoardDoesNotFit(int size) {
    const int needed = 2 * size + 8;  // the drawing, its status rows and the last line feed
    const int rows = consoleRows();
    if (rows <= 0 || rows >= needed) return;
    clearScreen();
    std::cout << "This board needs " << needed << " rows, but the terminal has " << rows
              << ".\nEnlarge the window and press any key, or press any key to play as it is.\n";
    waitForKey();
}

void moveCursor(int& row, int& col, int rowStep, int colStep, int size) {
    const auto clamp = [size](int v) { return v < 0 ? 0 : v >= size ? size - 1 : v; };
    row = clamp(row + rowStep);
    col = clamp(col + colStep);
}

void gameLoop(Game& game) {
    std::cout << HIDE_CURSOR;
    const int status = statusRow(game.size);
    for (;;) {
        const char disk = diskToMove(game);
        const Player& p = game.player[game.currentPlayer];

        if (!hasAnyValidMove(game, disk)) {
            drawBoard(game, NO_CURSOR, NO_CURSOR);
            clearLinesBelow(status, 2);
            moveToRow(status);
            std::cout << printable(p.name) << " has no valid moves. Turn skipped.\n";
            game.currentPlayer = 1 - game.currentPlayer;
            if (!hasAnyValidMove(game, opponentDisk(disk))) break;
            pauseSeconds(2);
            continue;
        }

        int row = 0;
        int col = 0;
        if (p.isBot) {
            computerTurn(game, status, row, col);
        } else if (personTurn(game, status, disk, row, col) == TurnEnd::QUIT) {
            return;
        }

        applyMove(game, row, col, disk);
        game.currentPlayer = 1 - game.currentPlayer;
        if (countDisks(game, BLACK_DISK) + countDisks(game, WHITE_DISK) == game.size * game.size) {
            break;
        }
    }
    announceResult(game, status);
}
