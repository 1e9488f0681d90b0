#include "shell/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "records/statistics.h"
#include "support/expected_bytes.h"
#include "support/screen_test.h"
#include "support/scripted_terminal.h"
#include "support/temp_dir.h"

namespace {

// The title word in shadowed block capitals, one glyph of six rows per
// letter, joined side by side.
std::string title() {
    const std::vector<std::string> k = {"██╗  ██╗", "██║ ██╔╝", "█████╔╝ ",
                                        "██╔═██╗ ", "██║  ██╗", "╚═╝  ╚═╝"};
    const std::vector<std::string> a = {" █████╗ ", "██╔══██╗", "███████║",
                                        "██╔══██║", "██║  ██║", "╚═╝  ╚═╝"};
    const std::vector<std::string> r = {"██████╗ ", "██╔══██╗", "██████╔╝",
                                        "██╔══██╗", "██║  ██║", "╚═╝  ╚═╝"};
    const std::vector<std::string> v = {"██╗   ██╗", "██║   ██║", "██║   ██║",
                                        "╚██╗ ██╔╝", " ╚████╔╝ ", "  ╚═══╝  "};
    const std::vector<std::string> n = {"███╗   ██╗", "████╗  ██║", "██╔██╗ ██║",
                                        "██║╚██╗██║", "██║ ╚████║", "╚═╝  ╚═══╝"};
    const std::vector<std::string> e = {"███████╗", "██╔════╝", "█████╗  ",
                                        "██╔══╝  ", "███████╗", "╚══════╝"};
    std::string text;
    for (int row = 0; row < 6; ++row) {
        text += TITLE_COLOUR + k[row] + a[row] + r[row] + v[row] + a[row] + n[row] + e[row] +
                "\x1b[0m\n";
    }
    return text + "\n";
}

// A selection change: the old entry plain, then the new one highlighted.
std::string select(int from, int to) {
    return menuEntry(from, false) + menuEntry(to, true);
}

// The menu as drawn afresh, `selected` chosen ("New Game" by default).
std::string menu(int selected = 0) {
    std::string text = CLEAR + title();
    for (int i = 0; i < 6; ++i) text += menuEntry(i, i == selected);
    return text;
}

// Runs the menu until the script ends it; the status it ended with.
int runMenu() {
    try {
        showMenuOptions();
    } catch (const ScriptEnded& ended) {
        return ended.status;
    }
}

using Menu = ScreenTest;

TEST_F(Menu, FirstDrawingIsExact) {
    ScriptedTerminal term;
    EXPECT_EQ(runMenu(), -1);
    EXPECT_EQ(term.output(), HIDE_CURSOR + menu());
    EXPECT_EQ(term.writes(), std::vector<std::string>{HIDE_CURSOR + menu()});
}

TEST_F(Menu, KeysMoveTheSelectionWithWrapAndRedrawOnlyTwoEntries) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        std::string redraw;
        ScriptedInput input = ScriptedInput::TERMINAL;
    };
    const Case cases[] = {
        {"Up on New Game", upKey(), select(0, 5)},
        {"Up, then Down on Exit", join({upKey(), downKey()}), select(0, 5) + select(5, 0)},
        {"Down through every entry",
         join({downKey(), downKey(), downKey(), downKey(), downKey(), downKey()}),
         select(0, 1) + select(1, 2) + select(2, 3) + select(3, 4) + select(4, 5) + select(5, 0)},
        {"w and W", {'w', 'W'}, select(0, 5) + select(5, 4)},
        {"s and S", {'s', 'S'}, select(0, 1) + select(1, 2)},
        {"a console's zero opens a pair",
         {KEY_NULL_PREFIX, KEY_UP},
         select(0, 5),
         ScriptedInput::CONSOLE_CODES},
        {"x", {'x'}, ""},
        {"Left and Right", join({leftKey(), rightKey()}), ""},
        {"an unmapped pair", {KEY_PREFIX, KEY_UNMAPPED}, ""},
        {"plain codes of the cursor keys", {KEY_UP, KEY_DOWN}, ""},
        {"q, Esc, a and d", {'q', KEY_ESC, 'a', 'd'}, ""},
    };
    for (const Case& c : cases) {
        ScriptedTerminal term(0, 0, c.input);
        term.keys(c.keys);
        EXPECT_EQ(runMenu(), -1) << c.name;
        EXPECT_EQ(term.output(), HIDE_CURSOR + menu() + c.redraw) << c.name;
        // The drawing, and then what each key changed, is out whole before
        // the next key read, in one write; a key that changes nothing writes
        // nothing.
        EXPECT_EQ(term.waitsWithUnsentOutput(), 0) << c.name;
        // One wait a key: a cursor key's second code comes with its prefix.
        const auto presses = static_cast<std::size_t>(std::count_if(
            c.keys.begin(), c.keys.end(), [](int code) { return !isKeyPrefix(code); }));
        const std::vector<int>& writes = term.writesBeforeWaits();
        ASSERT_EQ(writes.size(), presses + 1) << c.name;
        EXPECT_EQ(writes[0], 1) << c.name;
        for (std::size_t i = 1; i < writes.size(); ++i) EXPECT_LE(writes[i], 1) << c.name;
    }
}

// After a resize, a resume or Ctrl-L the whole menu is drawn again, keeping
// the selection; the next key then moves it from there.
TEST_F(Menu, RedrawDrawsTheWholeMenuWithTheSelectionKept) {
    const int ctrlL = 12;
    for (const int redraw : {KEY_REDRAW, ctrlL}) {
        ScriptedTerminal term;
        term.keys(join({downKey(), downKey(), {redraw}, downKey()}));
        EXPECT_EQ(runMenu(), -1);
        EXPECT_EQ(term.output(),
                  HIDE_CURSOR + menu() + select(0, 1) + select(1, 2) + menu(2) + select(2, 3))
            << redraw;
    }
}

TEST_F(Menu, EnterOnExitClearsAndEndsWithStatusZero) {
    struct Case {
        std::vector<int> keys;
        std::string redraw;
    };
    const Case cases[] = {
        {upKey(), select(0, 5)},
        {{'s', 's', 's', 's', 's'},
         select(0, 1) + select(1, 2) + select(2, 3) + select(3, 4) + select(4, 5)},
    };
    for (const Case& c : cases) {
        ScriptedTerminal term;
        term.keys(c.keys);
        term.keys({KEY_ENTER, 'x'});
        EXPECT_EQ(runMenu(), 0);
        EXPECT_EQ(term.output(), HIDE_CURSOR + menu() + c.redraw + CLEAR);
        EXPECT_EQ(term.keysLeft(), 1u);
    }
}

TEST_F(Menu, ReturningFromAScreenRedrawsWithNewGameSelected) {
    struct Case {
        int entry;
        std::vector<int> screenKeys;
        const char* shown;  // a line the screen writes
    };
    const Case cases[] = {
        {0, {'3'}, "2. Two Player\n"},
        {1, {'x'}, "No saved game found or save file is corrupted.\n"},
        {2, {'q'}, "========== KARVANE HELP ==========\n"},
        {3, {'x'}, "No game history found.\n"},
        {4, {'x'}, "RANK"},
    };
    for (const Case& c : cases) {
        ScriptedTerminal term;
        term.keys(std::vector<int>(c.entry, 's'));
        term.keys({KEY_ENTER});
        term.keys(c.screenKeys);
        term.keys(downKey());  // the first key after the return moves from New Game
        EXPECT_EQ(runMenu(), -1) << MENU_LABELS[c.entry];

        std::string selecting = std::string(HIDE_CURSOR) + menu();
        for (int i = 0; i < c.entry; ++i) selecting += select(i, i + 1);
        const std::string output = term.output();
        // Enter clears before the screen runs, and the screen clears again.
        ASSERT_EQ(output.rfind(selecting + CLEAR + CLEAR, 0), 0u) << MENU_LABELS[c.entry];
        const std::string screen = output.substr(selecting.size());
        EXPECT_NE(screen.find(c.shown), std::string::npos) << MENU_LABELS[c.entry];
        const std::string tail = menu() + select(0, 1);
        EXPECT_EQ(screen.substr(screen.size() - tail.size()), tail) << MENU_LABELS[c.entry];
    }
}

}  // namespace
