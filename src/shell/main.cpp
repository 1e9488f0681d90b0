// Karvane: the disk-flipping strategy game for one or two people at a console.

#include <cstdlib>
#include <ctime>

#include "console/colour.h"
#include "console/console.h"
#include "records/statistics.h"
#include "shell/menu.h"

// Seeds the computer opponent's coin tosses with the current time.
void seedRandom() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

int main() {
    readColourSetting();  // before the terminal's start, which may ask for its background
    consoleStart();
    seedRandom();
    loadStatistics();
    showMenu();
}
