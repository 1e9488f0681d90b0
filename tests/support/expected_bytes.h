// Bytes the screens write, spelled out once for the in-process screen tests
// and the end-to-end tests alike. Literal on purpose: a test that took them
// from the console code would pass whatever that code wrote.
#pragma once

#include <string>

// Clearing the screen: erase it all, then home the cursor.
inline const std::string CLEAR = "\x1b[2J\x1b[H";

// The colours that differ by the terminal's background, as a dark one (and
// one that does not answer) gets them: the banner and unselected entries,
// the Black disk, and a disk or marker on the board's cursor.
inline const std::string TITLE_COLOUR = "\x1b[1;38;5;75m";
inline const std::string BLACK_DISK_COLOUR = "\x1b[1;38;5;245m";
inline const std::string ON_CURSOR_COLOUR = "\x1b[30m";
// The chosen menu entry's bar and label.
inline const std::string SELECTED_COLOURS = "\x1b[47m\x1b[1;38;5;16m";

// The main menu's entries, top to bottom.
inline const char* const MENU_LABELS[] = {"New Game",     "Load Game",  "Help",
                                          "Game History", "Statistics", "Exit"};

// Menu entry `index` (0 "New Game" .. 5 "Exit") drawn on its row, 12 to 17:
// the row erased, then the label, highlighted when selected.
inline std::string menuEntry(int index, bool selected) {
    const std::string row = std::to_string(12 + index);
    return "\x1b[" + row + ";0H\x1b[2K\x1b[" + row + ";3H" +
           (selected ? SELECTED_COLOURS : TITLE_COLOUR) + "  " + MENU_LABELS[index] + "  \x1b[0m";
}
