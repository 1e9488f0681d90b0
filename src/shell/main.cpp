// Karvane: the disk-flipping strategy game for one or two people at a console.

#include <cstdlib>
#include <ctime>

#include "console/colour.h"
#include "console/console.h"
#include "records/statistics.h"
#include "shell/command_line.h"
#include "shell/menu.h"

// The newest entry of packaging/changelog, given by the build.
#ifndef KARVANE_VERSION
#error "KARVANE_VERSION must be defined by the build"
#endif

// Seeds the computer opponent's coin tosses with the current time.
void seedRandom() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

int main(int argc, char** argv) {
    // Before anything is drawn or asked of the terminal.
    const int answered = answerCommandLine(argc, argv, KARVANE_VERSION);
    if (answered != START_GAME) return answered;
    readColourSetting();  // before the terminal's start, which may ask for its background
    consoleStart();
    seedRandom();
    loadStatistics();
    showMenu();
}
