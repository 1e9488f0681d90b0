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

struct Redraw {
    DrawScreen draw = nullptr;
    const void* context = nullptr;
    const char* question = nullptr;  // of the Y/N read under way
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
        std::cout << "Invalid input. Please enter Y or N.\n";
        std::cout.flush();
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

void redrawScreen() {
    if (redraw.draw == nullptr) return;
    clearScreen();
    redraw.draw(redraw.context);
    if (redraw.question != nullptr) std::cout << redraw.question << " (Y/N): ";
    std::cout.flush();
}
