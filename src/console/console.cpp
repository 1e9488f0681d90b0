#include "console/console.h"

#include <charconv>
#include <iostream>
#include <limits>
#include <string>
#include <string_view>

#include "console/bounded_read.h"
#include "console/input_source.h"
#include "console/printable.h"
#include "console/terminal.h"

namespace {

constexpr std::size_t MOVE_TO_SIZE = 32;  // "\x1b[", two ints, ';' and 'H'
static_assert(MOVE_TO_SIZE >= 2 + 2 * (std::numeric_limits<int>::digits10 + 2) + 2,
              "room for the longest sequence");

// The sequence that moves the cursor to (row, col), composed in `into`, so it
// leaves in one insertion rather than five; its length. Each number's limit
// keeps room for the bytes after it, so that no path writes past `into`, not
// even the failed conversion (to_chars then returns its limit) that the
// assertion above rules out but an optimiser still sees.
std::size_t composeMoveTo(char (&into)[MOVE_TO_SIZE], int row, int col) {
    char* const end = into + MOVE_TO_SIZE;
    char* at = into;
    *at++ = '\x1b';
    *at++ = '[';
    at = std::to_chars(at, end - 2, row).ptr;  // then ';' and 'H'
    *at++ = ';';
    at = std::to_chars(at, end - 1, col).ptr;  // then 'H'
    *at++ = 'H';
    return static_cast<std::size_t>(at - into);
}

}  // namespace

void moveToRow(int row) {
    moveTo(row, 0);
}

void moveTo(int row, int col) {
    char text[MOVE_TO_SIZE];
    std::cout.write(text, static_cast<std::streamsize>(composeMoveTo(text, row, col)));
}

int consoleRows() {
    return terminalRows();
}

int consoleColumns() {
    return terminalColumns();
}

// Every console the game runs on understands the control sequences, so erasing
// the display and homing the cursor empties it; no shell command is needed.
void clearScreen() {
    std::cout << ERASE_SCREEN << CURSOR_HOME;
}

void clearLinesBelow(int row, int count) {
    constexpr std::string_view ERASE = ERASE_LINE;
    std::string lines;
    lines.reserve(static_cast<std::size_t>(count > 0 ? count : 0) * (MOVE_TO_SIZE + ERASE.size()));
    for (int i = 0; i < count; ++i) {
        char text[MOVE_TO_SIZE];
        lines.append(text, composeMoveTo(text, row + i, 0));
        lines.append(ERASE);
    }
    std::cout << lines;
}

void consoleStart() {
    const TerminalStarted started = terminalStart();
    startInput(started.input);
    if (started.mayAnswer) askTerminalBackground();
}

void consoleExit(int exitStatus) {
    std::cout.flush();
    settleTerminalReplies();
    terminalEnd(exitStatus);
}

void pauseMilliseconds(int milliseconds) {
    std::cout.flush();
    terminalSleep(milliseconds);
}

// ---- Key waits -------------------------------------------------------------
// The output is flushed only here, where the program is about to wait (and
// before a line read, a pause and the exit), so a frame leaves in one write.

namespace {

// The redraw key of full-screen terminal programs. At a line prompt it stays
// a typed byte.
constexpr int KEY_CTRL_L = 12;

}  // namespace

int readKey(ScreenDrawing draw) {
    for (;;) {
        std::cout.flush();
        const int code = readInputKey();
        if (code != KEY_REDRAW && code != KEY_CTRL_L) return code;
        clearScreen();
        if (draw() == AfterDrawing::END_WAIT) return NO_KEY;
    }
}

void waitForKey(ScreenDrawing draw) {
    readKey(draw);
}

void discardKeysTypedAhead() {
    discardTypedKeys();
}

// ---- Line input -----------------------------------------------------------
// On a terminal or a console the game edits every line itself, echoing it,
// in key mode (console/line_editor.h); from a pipe or a file the line reads
// take the stream as it comes. Either way the line is then read by formatted
// extraction, and a line end right after what was read goes with it, so an
// answer's line end never reaches the next key wait. The end of the input
// ends the program instead of looping.

namespace {

// More refused answers than this are not drawn again: they would only
// scroll off the top of the window.
constexpr int MAX_REDRAWN_REFUSALS = 64;

constexpr const char* INVALID_ANSWER = "Invalid input. Please enter Y or N.\n";

// One line read; a redraw during it draws `screen` again. The reference to
// the drawing is kept here, for as long as the read lasts.
struct LineRead {
    explicit LineRead(ScreenDrawing drawing) : screen(drawing) {
        std::cout.flush();
        beginLineRead(screen);
    }
    ~LineRead() { endLineRead(); }
    LineRead(const LineRead&) = delete;
    LineRead& operator=(const LineRead&) = delete;

    const ScreenDrawing screen;
};

void endIfInputEnded() {
    if (std::cin.eof() || std::cin.bad()) consoleExit(1);
}

}  // namespace

bool askYesNo(const char* question, ScreenDrawing draw) {
    for (int refusals = 0;; refusals += refusals < MAX_REDRAWN_REFUSALS ? 1 : 0) {
        std::cout << question << YES_NO_PROMPT;
        // Drawn again, the screen shows each refused answer as the line
        // break its echo left, and the question once more.
        const auto drawAsked = [&] {
            draw();
            for (int i = 0; i < refusals; ++i) {
                std::cout << question << YES_NO_PROMPT << "\n" << INVALID_ANSWER;
            }
            std::cout << question << YES_NO_PROMPT;
        };
        char answer = 0;
        {
            const LineRead line(drawAsked);
            std::cin >> answer;
            endIfInputEnded();
            takeLineEnd();
        }
        if (answer == 'Y' || answer == 'y') return true;
        if (answer == 'N' || answer == 'n') return false;
        std::cout << INVALID_ANSWER;
    }
}

// A word with no character left once its control bytes are gone (an arrow
// key, a pasted sequence) is no name: the read goes on to the next word.
std::string readWord(ScreenDrawing draw) {
    const LineRead line(draw);
    std::string word;
    while (word.empty()) {
        if (!readWordFrom(std::cin, word)) consoleExit(1);
        word = withoutControls(word);
    }
    takeLineEnd();
    return word;
}

int readInt(int fallback, ScreenDrawing draw) {
    const LineRead line(draw);
    int value = fallback;
    if (std::cin >> value) {
        takeLineEnd();
        return value;
    }
    endIfInputEnded();
    std::cin.clear();
    std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    endIfInputEnded();
    return fallback;
}
