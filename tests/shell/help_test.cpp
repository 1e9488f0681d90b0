/*
 * Compares the help screens byte for byte with text spelled out here. Expected pages are put
 * together from a heading, one of five texts and a footer, while a scripted terminal collects what
 * the help code writes. One test draws pages directly; the other queues keys, runs the whole help
 * loop and checks the sequence of pages drawn. The terminal has to exist before anything is drawn
 * or read.
 */
#include "shell/help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "support/expected_bytes.h"
#include "support/screen_test.h"
#include "support/scripted_terminal.h"

namespace {

const std::string HEADING = "========== KARVANE HELP ==========\n\n";
const std::string FOOTER =
    "\n---------------------------------\n ←  Prev   |   →  Next   |   q  Exit\n";
const std::string PAGE_TEXTS[] = {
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

    "VISUAL GUIDE & TIPS\n\n"
    "● Black Disk   ○ White Disk\n"
    "Highlighted cell = cursor position\n\n"
    "Tips:\n"
    "- Corners are powerful.\n"
    "- Edges are safer than center.\n"
    "- Mobility matters more than disk count early on.\n",
};

// `number` must be 0 to 4, since the array is indexed unchecked.
std::string page(int number) {
    return HEADING + PAGE_TEXTS[number] + FOOTER;
}

TEST(Help, EveryPageIsWrittenExactly) {
    for (int number = 0; number < HELP_PAGES; ++number) {
        ScriptedTerminal term;
        drawHelpPage(number);
        EXPECT_EQ(term.output(), page(number)) << "page " << number;
    }
    // Just below the range, just past it and far past it: the heading and footer still appear,
    // with nothing between them. page() cannot build this text, as it would read outside
    // PAGE_TEXTS.
    for (int number : {-1, 5, 1000}) {
        ScriptedTerminal term;
        drawHelpPage(number);
        EXPECT_EQ(term.output(), HEADING + FOOTER) << "page " << number;
    }
}

TEST(Help, KeysPageRedrawOrLeave) {
    // `pages` starts with the draw made before any key is read, and the leaving key draws nothing:
    // five rights and a q give six draws, the last two both of page 4.
    struct Case {
        const char* name;
        std::vector<int> keys;
        std::vector<int> pages;  // drawn, in order
        ScriptedInput input = ScriptedInput::TERMINAL;
    };
    const Case cases[] = {
        {"right to the last page and past it",
         join({rightKey(), rightKey(), rightKey(), rightKey(), rightKey(), {'q'}}),
         {0, 1, 2, 3, 4, 4}},
        {"left on the first page", join({leftKey(), {'Q'}}), {0, 0}},
        {"right then left", join({rightKey(), leftKey(), {KEY_ESC}}), {0, 1, 0}},
        {"other keys redraw",
         join({{'x'}, upKey(), {KEY_PREFIX, KEY_UNMAPPED}, {KEY_ENTER}, {KEY_LEFT}, {'q'}}),
         {0, 0, 0, 0, 0, 0}},
        {"a console's zero opens a pair too",
         join({{KEY_NULL_PREFIX, KEY_RIGHT}, {'q'}}),
         {0, 1},
         ScriptedInput::CONSOLE_CODES},
        {"a resize redraws the page", join({rightKey(), {KEY_REDRAW}, {'q'}}), {0, 1, 1}},
    };
    for (const Case& c : cases) {
        ScriptedTerminal term(0, 0, c.input);
        term.keys(c.keys);
        term.keys({'x'});  // left for the menu
        showHelp();

        std::string want;
        // The help loop clears the screen before each draw; drawHelpPage by itself does not.
        for (int number : c.pages) want += CLEAR + page(number);
        EXPECT_EQ(term.output(), want) << c.name;
        // One key left means the leaving key was the last one read: more would be an early exit,
        // none a key taken from the menu.
        EXPECT_EQ(term.keysLeft(), 1u) << c.name;
    }
}

}  // namespace
