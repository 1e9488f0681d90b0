#include "console/console.h"

#include <iostream>
#include <limits>

#include "console/terminal.h"

void moveToRow(int row) {
    moveTo(row, 0);
}

void moveTo(int row, int col) {
    std::cout << "\x1b[" << row << ';' << col << 'H';
}

int consoleRows() {
    return terminalRows();
}

// Every console the game runs on understands the control sequences, so erasing
// the display and homing the cursor empties it; no shell command is needed.
void clearScreen() {
    std::cout << ERASE_SCREEN << CURSOR_HOME;
}

int readKey() {
    std::cout.flush();
    return terminalReadKey();
}

void waitForKey() {
    while (readKey() == KEY_REDRAW) redrawScreen();
}

void clearLinesBelow(int row, int count) {
    for (int i = 0; i < count; ++i) {
        moveTo(row + i, 0);
        std::cout << ERASE_LINE;
    }
    std::cout.flush();
}

void pauseSeconds(int seconds) {
    std::cout.flush();
    terminalSleep(seconds);
}

// ---- Line input -----------------------------------------------------------
// Every line read runs in line mode, so the person sees what is typed and can
// correct it; the end of the input ends the program instead of looping.

namespace {

// More refused answers than this are not drawn again: they would only
// scroll off the top of the window.
constexpr int MAX_REDRAWN_REFUSALS = 64;

constexpr const char* INVALID_ANSWER = "Invalid input. Please enter Y or N.\n";

struct Redraw {
    DrawScreen draw = nullptr;
    const void* context = nullptr;
    const char* question = nullptr;  // of the Y/N read under way
    int refusals = 0;                // of its answers so far, each shown under its question
};

Redraw redraw;

struct LineRead {
    explicit LineRead(const char* question = nullptr) {
        std::cout.flush();
        redraw.question = question;
        terminalBeginLine();
    }
    ~LineRead() {
        terminalEndLine();
        redraw.question = nullptr;
    }
};

void endIfInputEnded() {
    if (std::cin.eof() || std::cin.bad()) terminalInputEnded();
}

}  // namespace

bool askYesNo(const char* question) {
    redraw.refusals = 0;
    for (;;) {
        std::cout << question << " (Y/N): ";
        char answer = 0;
        {
            LineRead line(question);
            std::cin >> answer;
            endIfInputEnded();
        }
        if (answer == 'Y' || answer == 'y') return true;
        if (answer == 'N' || answer == 'n') return false;
        std::cout << INVALID_ANSWER;
        std::cout.flush();
        if (redraw.refusals < MAX_REDRAWN_REFUSALS) ++redraw.refusals;
    }
}

std::string readWord() {
    LineRead line;
    std::string word;
    if (!readWordFrom(std::cin, word)) terminalInputEnded();
    return word;
}

int readInt(int fallback) {
    LineRead line;
    int value = fallback;
    if (std::cin >> value) return value;
    endIfInputEnded();
    std::cin.clear();
    std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    endIfInputEnded();
    return fallback;
}

// ---- Redrawing ---------------------------------------------------------------

RedrawWith::RedrawWith(DrawScreen draw, const void* context)
    : savedDraw(redraw.draw), savedContext(redraw.context) {
    redraw.draw = draw;
    redraw.context = context;
}

RedrawWith::~RedrawWith() {
    redraw.draw = savedDraw;
    redraw.context = savedContext;
}

void waitForKey(DrawScreen draw, const void* context) {
    RedrawWith redraw(draw, context);
    waitForKey();
}

void redrawScreen() {
    if (redraw.draw == nullptr) return;
    clearScreen();
    redraw.draw(redraw.context);
    if (redraw.question != nullptr) {
        // A refused answer is shown as the line break its echo left.
        for (int i = 0; i < redraw.refusals; ++i) {
            std::cout << redraw.question << " (Y/N): \n" << INVALID_ANSWER;
        }
        std::cout << redraw.question << " (Y/N): ";
    }
    std::cout.flush();
}
