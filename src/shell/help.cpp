/*
 * Shows the help one page at a time and turns the pages from a key loop. The loop owns the page
 * number and lends it by reference to the drawing it passes to each key wait, so a redraw during a
 * wait shows the current page. Drawing a page does not clear the console; that is left to the
 * loop, which clears before each draw.
 */
#include "shell/help.h"

#include <iostream>

#include "console/colour.h"
#include "console/console.h"

namespace {

// Index from 0 into PAGES, so it must move with the guide if the pages are reordered. That page's
// heading and legend are written by drawHelpPage, as the white glyph is known only at run time.
constexpr int GUIDE_PAGE = 4;

constexpr const char* PAGES[HELP_PAGES] = {
    "WHAT IS KARVANE?\n\n"
    "Karvane is a two-player strategy board game.\n"
    "Players take turns placing disks on the board.\n"
    "Any opponent disks trapped between yours flip.\n"
    "\nYour Goal: finish the game with more disks than your opponent.\n",

    "GAME RULES\n\n"
    "- A move is legal only if it flips at least one disk.\n"
    "- Disks flip in straight lines (horizontal, vertical, diagonal).\n"
    "- If a player has no legal move, the turn is skipped.\n"
    "- Game ends when no player can move.\n",

    "GAME MODES & FEATURES\n\n"
    "- Single Player: play against the bot (in different difficulties).\n"
    "- Two Player: human vs human.\n"
    "- Board sizes: 4x4 to 10x10 (even numbers only).\n"
    "- Hints: highlight legal moves by asterisk (*).\n"
    "- Save & Load supported.\n",

    "CONTROLS\n\n"
    "Move Cursor:\n"
    "  W / A / S / D  or  Arrow Keys\n\n"
    "Place Disk: ENTER\n"
    "Quit Game: Q\n",

    // After the legend, which names the glyphs this terminal shows.
    "Highlighted cell = cursor position\n\n"
    "Tips:\n"
    "- Corners are powerful.\n"
    "- Edges are safer than center.\n"
    "- Mobility matters more than disk count early on.\n",
};

}  // namespace

void drawHelpPage(int page) {
    std::cout << "========== KARVANE HELP ==========\n\n";
    if (page == GUIDE_PAGE) {
        std::cout << "VISUAL GUIDE & TIPS\n\n"
                  << BLACK_GLYPH << " Black Disk   " << whiteDiskGlyph() << " White Disk\n";
    }
    if (page >= 0 && page < HELP_PAGES) std::cout << PAGES[page];
    std::cout << "\n---------------------------------\n"
              << " ←  Prev   |   →  Next   |   q  Exit\n";
}

void showHelp() {
    int page = 0;
    const auto drawNow = [&page] { drawHelpPage(page); };
    for (;;) {
        clearScreen();
        drawNow();
        const int key = readKey(drawNow);
        if (key == 'q' || key == 'Q' || key == KEY_ESC) return;
        // An arrow key arrives as two codes, a prefix and then the key itself.
        if (!isKeyPrefix(key)) continue;
        const int code = readKey(drawNow);
        // The page stops at both ends: Left on 0 and Right on 4 draw the same page again.
        if (code == KEY_LEFT && page > 0) --page;
        if (code == KEY_RIGHT && page < HELP_PAGES - 1) ++page;
    }
}
