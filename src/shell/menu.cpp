/*
 * Runs the main menu as an endless loop over a fixed table of labels and functions. Movement keys
 * change an index into that table, and only the two rows affected are redrawn. Enter calls the
 * chosen function on a cleared screen; when it returns, the whole menu is drawn again with the
 * first entry selected.
 */
#include "shell/menu.h"

#include <iostream>

#include "console/colour.h"
#include "console/console.h"
#include "play/new_game.h"
#include "play/resume.h"
#include "records/history.h"
#include "records/statistics.h"
#include "shell/help.h"

namespace {

// "KARVANE" in block capitals, every stroke shadowed to its right and below.
constexpr const char* BANNER[] = {
    "██╗  ██╗ █████╗ ██████╗ ██╗   ██╗ █████╗ ███╗   ██╗███████╗",
    "██║ ██╔╝██╔══██╗██╔══██╗██║   ██║██╔══██╗████╗  ██║██╔════╝",
    "█████╔╝ ███████║██████╔╝██║   ██║███████║██╔██╗ ██║█████╗  ",
    "██╔═██╗ ██╔══██║██╔══██╗╚██╗ ██╔╝██╔══██║██║╚██╗██║██╔══╝  ",
    "██║  ██╗██║  ██║██║  ██║ ╚████╔╝ ██║  ██║██║ ╚████║███████╗",
    "╚═╝  ╚═╝╚═╝  ╚═╝╚═╝  ╚═╝  ╚═══╝  ╚═╝  ╚═╝╚═╝  ╚═══╝╚══════╝",
};

struct MenuEntry {
    const char* label;
    void (*action)();  // null for Exit
};

constexpr MenuEntry ENTRIES[] = {
    {"New Game", newGame},         {"Load Game", loadGame},        {"Help", showHelp},
    {"Game History", gameHistory}, {"Statistics", showStatistics}, {"Exit", nullptr},
};
constexpr int ENTRY_COUNT = sizeof ENTRIES / sizeof ENTRIES[0];
constexpr int FIRST_ENTRY_ROW = 12;
constexpr int ENTRY_COLUMN = 3;

void drawEntry(int index, bool selected) {
    // The row is erased from column 0 before the label goes in at ENTRY_COLUMN; entry 2, Help,
    // lands on row 12 + 2 = 14.
    moveTo(FIRST_ENTRY_ROW + index, 0);
    std::cout << ERASE_LINE;
    moveTo(FIRST_ENTRY_ROW + index, ENTRY_COLUMN);
    const Palette& colours = palette();
    if (selected) {
        std::cout << colours.highlight << colours.selectedText;
    } else {
        std::cout << colours.entry;
    }
    std::cout << "  " << ENTRIES[index].label << "  " << RESET;
}

void drawMenu(int selected) {
    drawTitle();
    for (int i = 0; i < ENTRY_COUNT; ++i) drawEntry(i, i == selected);
}

// The selection after a key: -1, 0 or +1 steps, wrapping at both ends.
int stepFor(int key, const ScreenDrawing& draw) {
    // A cursor key arrives as a prefix and then a code. The code is read here even when it means
    // no step, or the menu loop would take it for a key of its own.
    if (isKeyPrefix(key)) {
        const int code = readKey(draw);
        return code == KEY_UP ? -1 : code == KEY_DOWN ? 1 : 0;
    }
    if (key == 'w' || key == 'W') return -1;
    if (key == 's' || key == 'S') return 1;
    return 0;
}

}  // namespace

void drawTitle() {
    const char* style = palette().title;
    for (const char* line : BANNER) std::cout << style << line << RESET << "\n";
    std::cout << "\n";
}

void showMenu() {
    clearScreen();
    showMenuOptions();
}

void showMenuOptions() {
    std::cout << HIDE_CURSOR;
    int selected = 0;
    // Holds the selection by reference, so a redraw during a later readKey shows the current
    // choice.
    const auto drawNow = [&selected] { drawMenu(selected); };
    clearScreen();
    drawNow();
    for (;;) {
        const int key = readKey(drawNow);
        if (key == KEY_ENTER) {
            clearScreen();
            // This call must not return, since the next line would call the null action.
            if (ENTRIES[selected].action == nullptr) consoleExit(0);
            ENTRIES[selected].action();
            selected = 0;
            clearScreen();
            drawNow();
            continue;
        }
        const int previous = selected;
        // Adding ENTRY_COUNT keeps the sum from going negative: up from 0 gives (0 - 1 + 6) % 6 =
        // 5, and down from 5 gives 12 % 6 = 0.
        selected = (selected + stepFor(key, drawNow) + ENTRY_COUNT) % ENTRY_COUNT;
        if (selected != previous) {
            drawEntry(previous, false);
            drawEntry(selected, true);
        }
    }
}
