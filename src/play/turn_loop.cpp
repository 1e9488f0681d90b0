#include "play/turn_loop.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "console/board_view.h"
#include "console/colour.h"
#include "console/console.h"
#include "console/printable.h"
#include "console/text_width.h"
#include "console/window_notice.h"
#include "records/recording.h"
#include "records/saved_game.h"
#include "rules/bot.h"
#include "rules/rules.h"

namespace {

// The texts of the status lines that follow a name.
constexpr const char* TURN_TEXT = "'s turn: ";
constexpr const char* SKIP_TEXT = " has no valid moves. Turn skipped.";
constexpr const char* WINS_TEXT = " wins!";
constexpr const char* QUIT_QUESTION = "Do you wanna quit the game?";
constexpr const char* SAVE_QUESTION = "Do you wanna save the game?";

// A computer turn shows "Robot is thinking..." this long, then its move as
// long again.
constexpr int ROBOT_PAUSE_MS = 1000;

// What a person's turn ends in: a chosen square, or leaving the game.
enum class TurnEnd { MOVE, QUIT };

// A person's turn as the screen shows it: the status row under the board,
// the disk to move, and the cursor's square, which the turn moves and ends on.
struct TurnView {
    int status;
    char disk;
    int row = 0;
    int col = 0;
};

// A step of the cursor; none for a key that is no direction.
struct CursorStep {
    int rows = 0;
    int cols = 0;
};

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

// What the board of `game` needs of the window, and how its notice names it.
WindowNeeds boardNeeds(const Game& game) {
    return {"This board", boardRowsNeeded(game.size), boardColumnsNeeded(game), "play as it is"};
}

void computerTurn(const Game& game, int status, int& row, int& col) {
    drawPosition(game, NO_CURSOR, NO_CURSOR);
    clearLinesBelow(status, 2);
    moveToRow(status);
    std::cout << "Robot is thinking...\n";
    if (game.botDifficulty == BOT_EXPERT) {
        // The Expert thinks while the line is shown, and the pause takes
        // what is left of its second, so the move comes on time.
        std::cout.flush();
        const auto shown = std::chrono::steady_clock::now();
        botMove(game, row, col);
        const auto thought = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - shown);
        pauseMilliseconds(std::max(0, ROBOT_PAUSE_MS - static_cast<int>(thought.count())));
    } else {
        pauseMilliseconds(ROBOT_PAUSE_MS);
        botMove(game, row, col);
    }
    clearLinesBelow(status, 2);
    moveToRow(status);
    std::cout << "Robot moved at: " << row << ", " << col << "\n";
    pauseMilliseconds(ROBOT_PAUSE_MS);
}

// The step of a cursor key, given its second code.
CursorStep arrowStep(int code) {
    switch (code) {
        case KEY_UP: return {-1, 0};
        case KEY_DOWN: return {1, 0};
        case KEY_LEFT: return {0, -1};
        case KEY_RIGHT: return {0, 1};
        default: return {};
    }
}

// The step of W, A, S or D, either case.
CursorStep letterStep(int key) {
    switch (key) {
        case 'w':
        case 'W': return {-1, 0};
        case 's':
        case 'S': return {1, 0};
        case 'a':
        case 'A': return {0, -1};
        case 'd':
        case 'D': return {0, 1};
        default: return {};
    }
}

// Moves the cursor by `step`; false when it is no step.
bool steerCursor(CursorStep step, TurnView& turn, int size) {
    if (step.rows == 0 && step.cols == 0) return false;
    moveCursor(turn.row, turn.col, step.rows, step.cols, size);
    return true;
}

// A person's turn as it stands: the board with the cursor and the turn line.
void drawTurn(const Game& game, const TurnView& turn) {
    const Player& p = game.player[game.currentPlayer];
    drawPosition(game, turn.row, turn.col);
    clearLinesBelow(turn.status, 3);
    moveToRow(turn.status);
    std::cout << printable(p.name) << TURN_TEXT << (turn.disk == BLACK_DISK ? "Black " : "White ")
              << (turn.disk == BLACK_DISK ? BLACK_GLYPH : whiteDiskGlyph()) << "\n";
}

// The two lines that tell a save could not be written, and why.
void tellSaveFailure(const std::string& reason) {
    std::cout << "Could not save the game: " << reason << "\n"
              << "Press any key to continue...\n";
}

// Saves the game the person quits; a save that cannot be written is told,
// and waits for a key, so the person knows the game is not kept. A redraw
// shows the board with the two lines under it.
void saveAndTell(const Game& game, int status) {
    const std::string reason = saveCurrentGame(game);
    if (reason.empty()) return;
    tellSaveFailure(reason);
    waitForKey([&] {
        tellIfBoardNoLongerFits(game);
        drawPosition(game, NO_CURSOR, NO_CURSOR);
        moveToRow(status);
        tellSaveFailure(reason);
    });
}

// Q: true when the person leaves the game. Answered No, the questions and any
// "Invalid input" lines under the turn line are erased, so the status area is
// as it was before Q. A redraw meanwhile shows the turn under the question, or
// the notice when a resize has left the window too small for the board.
bool askToQuit(const Game& game, const TurnView& turn) {
    const auto drawTurnNow = [&] {
        if (!drawNoticeAtLineWait(boardNeeds(game))) drawTurn(game, turn);
    };
    if (askYesNo(QUIT_QUESTION, drawTurnNow)) {
        if (askYesNo(SAVE_QUESTION, drawTurnNow)) saveAndTell(game, turn.status);
        return true;
    }
    moveToRow(turn.status + 1);
    std::cout << ERASE_BELOW;
    return false;
}

// The cursor starts in the top-left corner on every turn; the turn ends on
// the square chosen.
TurnEnd personTurn(const Game& game, TurnView& turn) {
    turn.row = 0;
    turn.col = 0;
    const auto drawTurnNow = [&] {
        tellIfBoardNoLongerFits(game);
        drawTurn(game, turn);
    };
    for (;;) {
        drawTurnNow();
        const int key = readKey(drawTurnNow);
        if (isKeyPrefix(key)) {
            steerCursor(arrowStep(readKey(drawTurnNow)), turn, game.size);
            continue;
        }
        if (steerCursor(letterStep(key), turn, game.size)) continue;
        if (key == KEY_ENTER && isValidMove(game, turn.row, turn.col, turn.disk)) {
            return TurnEnd::MOVE;
        }
        if ((key == 'q' || key == 'Q') && askToQuit(game, turn)) return TurnEnd::QUIT;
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
        std::cout << printable(game.player[0].name) << WINS_TEXT << "\n";
    } else if (white > black) {
        std::cout << printable(game.player[1].name) << WINS_TEXT << "\n";
    } else {
        std::cout << "It's a draw!\n";
    }
}

// Under the result: a line for each file the game could not be recorded in,
// and the prompt.
void drawFailuresAndPrompt(const std::vector<std::string>& failures) {
    for (const std::string& reason : failures) {
        std::cout << "Could not record this game: " << reason << "\n";
    }
    std::cout << "Press any key to return to menu...\n";
}

// The result is drawn and sent before the game is recorded: a slow disk or
// another window's lock then keeps the player waiting with the result in
// view, not a screen that looks frozen on the last move.
void announceResult(const Game& game, int status) {
    drawResult(game, status);
    std::cout.flush();
    const int black = countDisks(game, BLACK_DISK);
    const int white = countDisks(game, WHITE_DISK);
    const std::vector<std::string> failures = recordFinishedGame(game, black, white);
    // A key typed while the recording waited (for another window's lock, or a
    // slow disk) was not an answer to the prompt below: it would dismiss the
    // result the moment it appears.
    discardKeysTypedAhead();
    drawFailuresAndPrompt(failures);
    waitForKey([&] {
        tellIfBoardNoLongerFits(game);
        drawResult(game, status);
        drawFailuresAndPrompt(failures);
    });
}

// The columns a line under the board takes with `name` in front of `text`.
int nameLineColumns(const char* name, const char* text) {
    return textColumns(printable(name)) + textColumns(text);
}

}  // namespace

int boardColumnsNeeded(const Game& game) {
    // The frame: a row's label, a space and its first line, then four
    // columns a square.
    int widest = 4 * game.size + 3;
    const auto widen = [&widest](int columns) { widest = columns > widest ? columns : widest; };
    // The widest line that names no one: a Y/N question with its answer.
    widen(textColumns(QUIT_QUESTION) + textColumns(YES_NO_PROMPT) + 1);
    for (const Player& p : game.player) {
        widen(nameLineColumns(p.name, TURN_TEXT) + textColumns("Black ●"));
        widen(nameLineColumns(p.name, SKIP_TEXT));
        widen(nameLineColumns(p.name, WINS_TEXT));
    }
    return widest;
}

void warnIfBoardDoesNotFit(const Game& game) {
    warnIfWindowTooSmall(boardNeeds(game));
}

void tellIfBoardNoLongerFits(const Game& game) {
    if (noticeIfWindowShrank(boardNeeds(game))) clearScreen();
}

void moveCursor(int& row, int& col, int rowStep, int colStep, int size) {
    const auto clamp = [size](int v) { return v < 0 ? 0 : v >= size ? size - 1 : v; };
    row = clamp(row + rowStep);
    col = clamp(col + colStep);
}

void gameLoop(Game& game) {
    std::cout << HIDE_CURSOR;
    keepWindowSize();  // the board stands in the window as it is; a resize is told
    const int status = statusRow(game.size);
    for (;;) {
        const char disk = diskToMove(game);
        const Player& p = game.player[game.currentPlayer];

        if (!hasAnyValidMove(game, disk)) {
            drawPosition(game, NO_CURSOR, NO_CURSOR);
            clearLinesBelow(status, 2);
            moveToRow(status);
            std::cout << printable(p.name) << SKIP_TEXT << "\n";
            game.currentPlayer = 1 - game.currentPlayer;
            if (!hasAnyValidMove(game, opponentDisk(disk))) break;
            pauseMilliseconds(2000);
            continue;
        }

        int row = 0;
        int col = 0;
        if (p.isBot) {
            computerTurn(game, status, row, col);
        } else {
            TurnView turn{status, disk};
            if (personTurn(game, turn) == TurnEnd::QUIT) return;
            row = turn.row;
            col = turn.col;
        }

        applyMove(game, row, col, disk);
        game.currentPlayer = 1 - game.currentPlayer;
        if (countDisks(game, BLACK_DISK) + countDisks(game, WHITE_DISK) == game.size * game.size) {
            break;
        }
    }
    announceResult(game, status);
}
