#include "play/turn_loop.h"

#include <iostream>
#include <string>
#include <vector>

#include "console/board_view.h"
#include "console/colour.h"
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

// False when the window is known and shorter than a board of side `size`
// needs.
bool boardFitsWindow(int size) {
    const int rows = consoleRows();
    return rows <= 0 || rows >= boardRowsNeeded(size);
}

// The board as the turn loop draws it. In a window too short for it, every
// frame scrolls the screen, so the screen is erased first and the rows of
// earlier frames do not pile up; in one that fits, the board alone.
void drawPosition(const Game& game, int cursorRow, int cursorCol) {
    if (!boardFitsWindow(game.size)) std::cout << ERASE_SCREEN;
    drawBoard(game, cursorRow, cursorCol);
}

void computerTurn(const Game& game, int status, int& row, int& col) {
    drawPosition(game, NO_CURSOR, NO_CURSOR);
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

// A person's turn as it stands: the board with the cursor and the turn line.
struct TurnView {
    const Game* game;
    int status;
    char disk;
    const int* row;
    const int* col;
};

void drawTurn(const void* context) {
    const TurnView& view = *static_cast<const TurnView*>(context);
    const Player& p = view.game->player[view.game->currentPlayer];
    drawPosition(*view.game, *view.row, *view.col);
    clearLinesBelow(view.status, 3);
    moveToRow(view.status);
    std::cout << printable(p.name) << "'s turn: " << (view.disk == BLACK_DISK ? "Black " : "White ")
              << (view.disk == BLACK_DISK ? BLACK_GLYPH : whiteDiskGlyph()) << "\n";
}

// A save that could not be written, as the person sees it: the board and,
// under it, the reason.
struct SaveFailureView {
    const Game* game;
    int status;
    const std::string* reason;
};

void drawSaveFailure(const void* context) {
    const SaveFailureView& view = *static_cast<const SaveFailureView*>(context);
    drawPosition(*view.game, NO_CURSOR, NO_CURSOR);
    moveToRow(view.status);
    std::cout << "Could not save the game: " << *view.reason << "\n"
              << "Press any key to continue...\n";
}

// Saves the game the person quits; a save that cannot be written is told,
// and waits for a key, so the person knows the game is not kept.
void saveAndTell(const Game& game, int status) {
    const std::string reason = saveCurrentGame(game);
    if (reason.empty()) return;
    std::cout << "Could not save the game: " << reason << "\n"
              << "Press any key to continue...\n";
    const SaveFailureView view{&game, status, &reason};
    waitForKey(drawSaveFailure, &view);
}

// Q: true when the person leaves the game. Answered No, the questions and any
// "Invalid input" lines under the turn line are erased, so the status area is
// as it was before Q.
bool askToQuit(const Game& game, int status) {
    if (askYesNo("Do you wanna quit the game?")) {
        if (askYesNo("Do you wanna save the game?")) saveAndTell(game, status);
        return true;
    }
    moveToRow(status + 1);
    std::cout << ERASE_BELOW;
    return false;
}

TurnEnd personTurn(const Game& game, int status, char disk, int& row, int& col) {
    row = 0;
    col = 0;
    const TurnView view{&game, status, disk, &row, &col};
    RedrawWith redraw(drawTurn, &view);
    for (;;) {
        drawTurn(&view);
        const int key = readKey();
        if (key == KEY_REDRAW) {
            clearScreen();
            continue;
        }
        if (isKeyPrefix(key)) {
            steerCursor(readKey(), true, row, col, game.size);
            continue;
        }
        if (steerCursor(key, false, row, col, game.size)) continue;
        if (key == KEY_ENTER && isValidMove(game, row, col, disk)) return TurnEnd::MOVE;
        if ((key == 'q' || key == 'Q') && askToQuit(game, status)) return TurnEnd::QUIT;
    }
}

// The final board and the result lines.
void drawResult(const Game& game, int status) {
    drawPosition(game, NO_CURSOR, NO_CURSOR);
    clearLinesBelow(status, 3);
    const int black = countDisks(game, BLACK_DISK);
    const int white = countDisks(game, WHITE_DISK);
    moveToRow(status);
    std::cout << "Game Over!\n"
              << "Black " << BLACK_GLYPH << ": " << black << " | White " << whiteDiskGlyph() << ": "
              << white << "\n";
    if (black > white) {
        std::cout << printable(game.player[0].name) << " wins!\n";
    } else if (white > black) {
        std::cout << printable(game.player[1].name) << " wins!\n";
    } else {
        std::cout << "It's a draw!\n";
    }
}

// The result, with a line for each file the game could not be recorded in.
struct ResultView {
    const Game* game;
    int status;
    const std::vector<std::string>* failures;
};

void drawFailures(const std::vector<std::string>& failures) {
    for (const std::string& reason : failures) {
        std::cout << "Could not record this game: " << reason << "\n";
    }
}

void drawResultScreen(const void* context) {
    const ResultView& view = *static_cast<const ResultView*>(context);
    drawResult(*view.game, view.status);
    drawFailures(*view.failures);
    std::cout << "Press any key to return to menu...\n";
}

void announceResult(const Game& game, int status) {
    drawResult(game, status);
    const int black = countDisks(game, BLACK_DISK);
    const int white = countDisks(game, WHITE_DISK);
    const std::vector<std::string> failures = recordFinishedGame(game, black, white);
    drawFailures(failures);
    // On purpose, though waitForKey flushes too: the result leaves in a write
    // of its own, ahead of the prompt, as this screen's fixed flush point.
    std::cout.flush();
    std::cout << "Press any key to return to menu...\n";
    const ResultView view{&game, status, &failures};
    waitForKey(drawResultScreen, &view);
}

void drawSizeWarning(const void* context) {
    const int needed = *static_cast<const int*>(context);
    std::cout << "This board needs " << needed << " rows, but the terminal has " << consoleRows()
              << ".\nEnlarge the window and press any key, or press any key to play as it is.\n";
}

}  // namespace

void warnIfBoardDoesNotFit(int size) {
    if (boardFitsWindow(size)) return;
    const int needed = boardRowsNeeded(size);
    clearScreen();
    drawSizeWarning(&needed);
    waitForKey(drawSizeWarning, &needed);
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
            drawPosition(game, NO_CURSOR, NO_CURSOR);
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
