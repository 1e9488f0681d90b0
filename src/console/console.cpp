#include "console/console.h"

#include <iostream>
#include <limits>

#include "console/terminal.h"

void moveTo(int row, int col) {
    std::cout << "\x1b[" << row << ';' << col << 'H';
}

int consoleRows() {
    return terminalRows();
}

void clearScreen() {
    terminalClear();
}

int readKey() {
    std::cout.flush();
    return terminalReadKey();
}

void waitForKey() {
    readKey();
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

struct LineRead {
    LineRead() {
        std::cout.flush();
        terminalBeginLine();
    }
    ~LineRead() { terminalEndLine(); }
};

void endIfInputEnded() {
    if (std::cin.eof() || std::cin.bad()) terminalInputEnded();
}

bool isSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

bool askYesNo(const char* question) {
    for (;;) {
        std::cout << question << " (Y/N): ";
        char answer = 0;
        {
            LineRead line;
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
    std::streambuf* in = std::cin.rdbuf();
    int c = in->sgetc();
    while (c != EOF && isSpace(c)) c = in->snextc();
    if (c == EOF) terminalInputEnded();
    std::string word;
    while (c != EOF && !isSpace(c)) {
        if (word.size() < MAX_WORD_LENGTH) word += static_cast<char>(c);
        c = in->snextc();
    }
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
