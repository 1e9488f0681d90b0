// Colour turned off: every screen keeps its layout and attributes but writes
// no colour parameter; the choice and the cursor show in reverse video.
#include "console/colour.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/board_view.h"
#include "console/console.h"
#include "records/statistics.h"
#include "shell/help.h"
#include "shell/menu.h"
#include "support/board_fixture.h"
#include "support/screen_test.h"
#include "support/scripted_terminal.h"
#include "support/temp_dir.h"

namespace {

const std::string RESET = "\x1b[0m";
const std::string REVERSE = "\x1b[7m";
const std::string BOLD = "\x1b[1m";

// Every parameter of every attribute sequence (ESC [ params m) in `text`
// that sets a foreground or background colour.
std::vector<std::string> colourParameters(const std::string& text) {
    std::vector<std::string> found;
    for (std::size_t at = text.find("\x1b["); at != std::string::npos;
         at = text.find("\x1b[", at + 1)) {
        const std::size_t end = text.find_first_not_of("0123456789;", at + 2);
        if (end == std::string::npos || text[end] != 'm') continue;
        const std::string params = text.substr(at + 2, end - at - 2);
        std::size_t start = 0;
        for (;;) {
            const std::size_t semi = params.find(';', start);
            const std::string p = params.substr(start, semi - start);
            const int n = p.empty() ? 0 : std::stoi(p);
            const bool colour = (n >= 30 && n <= 38) || (n >= 40 && n <= 48) ||
                                (n >= 90 && n <= 97) || (n >= 100 && n <= 107);
            if (colour) found.push_back(params);
            // 38;5;N and 48;5;N carry the colour number as their own
            // parameters; it is the 38 or 48 that counts.
            if ((n == 38 || n == 48) && semi != std::string::npos) break;
            if (semi == std::string::npos) break;
            start = semi + 1;
        }
    }
    return found;
}

// Sets (or, with null, unsets) an environment variable.
void setVariable(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value == nullptr ? "" : value);
#else
    if (value == nullptr) {
        unsetenv(name);
    } else {
        setenv(name, value, 1);
    }
#endif
}

// The environment the game starts in: NO_COLOR, TERM and COLORFGBG, read as
// the game reads them at start; put back as it was after the test.
struct Environment {
    Environment(const char* noColour, const char* term, const char* colourFgBg) {
        set(noColour, term, colourFgBg);
    }
    ~Environment() { set(nullptr, "xterm-256color", nullptr); }
    static void set(const char* noColour, const char* term, const char* colourFgBg) {
        setVariable("NO_COLOR", noColour);
        setVariable("TERM", term);
        setVariable("COLORFGBG", colourFgBg);
        readColourSetting();
    }
};

// A screen test with NO_COLOR set.
class NoColour : public ScreenTest {
protected:
    Environment environment{"1", "xterm-256color", nullptr};
};

TEST(ColourSetting, NoColorSetAndNotEmptyTurnsColourOff) {
    struct Case {
        const char* value;  // null: unset
        bool colours;
    };
    std::vector<Case> cases = {{nullptr, true}, {"1", false}, {"0", false}, {"yes", false}};
#ifndef _WIN32
    cases.push_back({"", true});  // Windows cannot hold an empty variable
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
        Environment environment(c.value, "xterm-256color", "0;15");
        EXPECT_EQ(std::string(palette().frame).empty(), !c.colours);
        EXPECT_EQ(backgroundWorthAsking(), c.colours);
        // Nothing the terminal answers brings colour back, nor redraws a
        // screen without colour (the variable said light, the answer dark).
        EXPECT_EQ(takeBackgroundAnswer("11;rgb:0000/0000/0000"), c.colours);
        EXPECT_EQ(std::string(palette().highlight), c.colours ? "\x1b[47m" : REVERSE);
    }
}

// The background: COLORFGBG from the start, the terminal's answer over it,
// the Linux console dark whatever is said.
TEST(ColourSetting, TheBackgroundChoosesThePalette) {
    const std::string WHITE_BACKGROUND = "\x1b[47m";
    const std::string BLACK_BACKGROUND = "\x1b[40m";
    struct Case {
        const char* term;
        const char* colourFgBg;
        const char* answer;  // null: none
        const std::string& highlight;
        bool changed;
    };
    const Case cases[] = {
        {"xterm", nullptr, nullptr, WHITE_BACKGROUND, false},
        {"xterm", "0;15", nullptr, BLACK_BACKGROUND, false},
        {"xterm", "0;default;7", nullptr, BLACK_BACKGROUND, false},
        {"xterm", "15;0", nullptr, WHITE_BACKGROUND, false},
        {"xterm", "15;8", nullptr, WHITE_BACKGROUND, false},
        {"xterm", "0;default", nullptr, WHITE_BACKGROUND, false},
        {"xterm", "15", nullptr, WHITE_BACKGROUND, false},
        {"xterm", nullptr, "11;rgb:ffff/ffff/ffff", BLACK_BACKGROUND, true},
        {"xterm", nullptr, "11;rgb:fd/f6/e3", BLACK_BACKGROUND, true},
        {"xterm", nullptr, "11;rgb:e/e/e", BLACK_BACKGROUND, true},
        {"xterm", nullptr, "11;rgb:eee/eee/eec", BLACK_BACKGROUND, true},
        {"xterm", nullptr, "11;rgb:2e2e/3434/3636", WHITE_BACKGROUND, false},
        // Light from where black and white text read alike, a luminance of 0.179.
        {"xterm", nullptr, "11;rgb:7575/7575/7575", WHITE_BACKGROUND, false},  // 0.178
        {"xterm", nullptr, "11;rgb:7676/7676/7676", BLACK_BACKGROUND, true},   // 0.181
        {"xterm", nullptr, "11;rgb:9292/9292/9292", BLACK_BACKGROUND, true},   // mid grey
        {"xterm", "0;15", "11;rgb:0000/0000/0000", WHITE_BACKGROUND, true},
        {"xterm", "0;15", "11;rgb:ffff/ffff/ffff", BLACK_BACKGROUND, false},
        // Not a colour: nothing changes.
        {"xterm", nullptr, "11;rgb:fffff/ffff/ffff", WHITE_BACKGROUND, false},
        {"xterm", nullptr, "11;rgb:ffff/ffff", WHITE_BACKGROUND, false},
        {"xterm", nullptr, "11;rgb:ffff/ffff/ffff/", WHITE_BACKGROUND, false},
        {"xterm", nullptr, "11;rgb:ffff/gggg/ffff", WHITE_BACKGROUND, false},
        {"xterm", nullptr, "11;rgba:ffff/ffff/ffff/ffff", WHITE_BACKGROUND, false},
        {"xterm", nullptr, "10;rgb:ffff/ffff/ffff", WHITE_BACKGROUND, false},
        {"xterm", "0;15", "11;rgb:/ffff/ffff", BLACK_BACKGROUND, false},
        {"linux", "0;15", "11;rgb:ffff/ffff/ffff", WHITE_BACKGROUND, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.term) + " " + (c.colourFgBg ? c.colourFgBg : "-") + " " +
                     (c.answer ? c.answer : "-"));
        Environment environment(nullptr, c.term, c.colourFgBg);
        bool changed = false;
        if (c.answer != nullptr) changed = takeBackgroundAnswer(c.answer);
        EXPECT_EQ(palette().highlight, c.highlight);
        EXPECT_EQ(changed, c.changed);
    }
}

// A terminal that gives no answer: the palette that reads on any background,
// unless COLORFGBG named one or an answer came; an answer after it still
// chooses. Never on the Linux console, and never a colour with NO_COLOR.
TEST(ColourSetting, NoAnswerGetsThePaletteForAnyBackground) {
    const std::string UNANSWERED = "\x1b[7m";  // the menu's choice in reverse video
    const std::string WHITE_BACKGROUND = "\x1b[47m";
    const std::string BLACK_BACKGROUND = "\x1b[40m";
    struct Case {
        const char* what;
        const char* noColour;
        const char* term;
        const char* colourFgBg;
        const char* answerBefore;  // null: none
        bool changed;
        const std::string& highlight;
    };
    const Case cases[] = {
        {"no word at all", nullptr, "xterm", nullptr, nullptr, true, UNANSWERED},
        {"COLORFGBG light", nullptr, "xterm", "0;15", nullptr, false, BLACK_BACKGROUND},
        {"COLORFGBG dark", nullptr, "xterm", "15;0", nullptr, false, WHITE_BACKGROUND},
        {"COLORFGBG names no colour", nullptr, "xterm", "0;default", nullptr, true, UNANSWERED},
        {"answered dark", nullptr, "xterm", nullptr, "11;rgb:0/0/0", false, WHITE_BACKGROUND},
        {"answered light", nullptr, "xterm", nullptr, "11;rgb:f/f/f", false, BLACK_BACKGROUND},
        {"the Linux console", nullptr, "linux", nullptr, nullptr, false, WHITE_BACKGROUND},
        {"NO_COLOR", "1", "xterm", nullptr, nullptr, false, REVERSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Environment environment(c.noColour, c.term, c.colourFgBg);
        if (c.answerBefore != nullptr) takeBackgroundAnswer(c.answerBefore);
        EXPECT_EQ(takeNoBackgroundAnswer(), c.changed);
        EXPECT_EQ(palette().highlight, c.highlight);
        EXPECT_FALSE(takeNoBackgroundAnswer()) << "told twice";
    }
    // An answer that comes after all chooses as ever.
    Environment environment(nullptr, "xterm", nullptr);
    takeNoBackgroundAnswer();
    EXPECT_TRUE(takeBackgroundAnswer("11;rgb:0/0/0"));
    EXPECT_EQ(std::string(palette().highlight), WHITE_BACKGROUND);
}

// With no answer the board has a colour of its own, sea green: every cell of
// a square is on it but the cursor's two, and the frame's lines and labels
// too, so what is on the board reads whatever the terminal's background.
TEST(ColourSetting, WithNoAnswerTheBoardHasItsOwnBackground) {
    Environment environment(nullptr, "xterm-256color", nullptr);
    takeNoBackgroundAnswer();
    const std::string BOARD = "\x1b[48;5;29m";
    const std::string FRAME = "\x1b[38;5;16;48;5;29m";
    ScriptedTerminal term;
    drawBoard(opening(4, true), 1, 2);  // the cursor on the Black disk
    const std::string board = term.takeOutput();
    EXPECT_EQ(
        board.rfind("\x1b[H" + FRAME + "   0   1   2   3   " + RESET + "\n" + FRAME + "  ┌───┬", 0),
        0u);
    const std::string row1 = FRAME + "1 │" + RESET + BOARD + " \x1b[38;5;226m*" + RESET + BOARD +
                             " " + FRAME + "│" + RESET + BOARD + " \x1b[38;5;231m○" + RESET +
                             BOARD + " " + FRAME + "│" + RESET + "\x1b[48;5;231m \x1b[38;5;16m●" +
                             RESET + RESET + BOARD + " " + FRAME + "│" + RESET + BOARD + "   " +
                             FRAME + "│\n" + RESET;
    EXPECT_NE(board.find(row1), std::string::npos);
    // The largest frame, 10 by 10 with every square styled, is drawn whole.
    Game full = opening(10, true);
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) full.board[r][c] = (r + c) % 3 == 0 ? 'W' : 'B';
    }
    drawBoard(full, 9, 9);
    const std::string largest = term.takeOutput();
    EXPECT_EQ(largest.size() - largest.rfind("┘\n" + RESET), std::string("┘\n").size() + 4);
}

// The Linux console: the White disk in a glyph its fonts have, everywhere
// it is shown, and its own 16 colours.
TEST(ColourSetting, TheLinuxConsoleHasItsOwnWhiteDiskAndColours) {
    for (const char* noColour : {static_cast<const char*>(nullptr), "1"}) {
        SCOPED_TRACE(noColour == nullptr ? "colour" : "NO_COLOR");
        Environment environment(noColour, "linux", nullptr);
        EXPECT_FALSE(backgroundWorthAsking());
        ScriptedTerminal term;
        drawBoard(opening(4, false), -1, -1);
        const std::string board = term.takeOutput();
        EXPECT_EQ(board.find("○"), std::string::npos);
        EXPECT_NE(board.find("o" + RESET + " "), std::string::npos);
        drawHelpPage(4);
        EXPECT_NE(term.takeOutput().find("● Black Disk   o White Disk\n"), std::string::npos);
        for (const std::string& p : colourParameters(board + palette().blackDisk +
                                                     palette().rank[0] + palette().rank[2])) {
            EXPECT_EQ(p.find("38;5"), std::string::npos) << p;
        }
    }
}

TEST_F(NoColour, TheBoardMarksByShapeAndReverseVideo) {
    ScriptedTerminal term;
    // Hints on, the cursor on a disk, then on a marker.
    drawBoard(opening(4, true), 1, 2);
    const std::string onDisk = term.takeOutput();
    drawBoard(opening(4, true), 0, 1);
    const std::string onMarker = term.takeOutput();

    EXPECT_EQ(colourParameters(onDisk + onMarker), std::vector<std::string>{});
    EXPECT_NE(onDisk.find(REVERSE + " " + BOLD + "●" + RESET + RESET + " "), std::string::npos);
    EXPECT_NE(onDisk.find(" " + BOLD + "○" + RESET + " "), std::string::npos);
    EXPECT_NE(onMarker.find(REVERSE + " *" + RESET + RESET + " "), std::string::npos);
    // The frame keeps its resets and nothing else of its colour.
    EXPECT_EQ(onDisk.rfind("\x1b[H   0   1   2   3   " + RESET + "\n  ┌───┬", 0), 0u);
    EXPECT_NE(onDisk.find(RESET + "1 │" + RESET), std::string::npos);
}

TEST_F(NoColour, TheMenuAndTheLeaderboardArePlain) {
    writeFile(STATS_FILE, "Ann 50 3 4 0 7\nBob 40 0 0 0 0\nCid 30 1 0 0 1\nDan 20 0 1 0 1\n");
    loadStatistics();
    ScriptedTerminal term;
    // Down to Statistics and back, then Exit.
    term.keys({KEY_PREFIX, KEY_DOWN, 's', 's', 's', KEY_ENTER, 'x', KEY_PREFIX, KEY_UP, KEY_ENTER});
    try {
        showMenuOptions();
    } catch (const ScriptEnded&) {
    }
    const std::string out = term.output();
    EXPECT_EQ(colourParameters(out), std::vector<std::string>{});
    EXPECT_NE(out.find(BOLD + "██╗  ██╗"), std::string::npos);
    EXPECT_NE(out.find("\x1b[12;3H" + REVERSE + BOLD + "  New Game  " + RESET), std::string::npos);
    EXPECT_NE(out.find("\x1b[13;3H" + BOLD + "  Load Game  " + RESET), std::string::npos);
    EXPECT_NE(out.find("----\n  1         Ann    "), std::string::npos);
    EXPECT_NE(out.find(" 42.9%  " + RESET + "\n  2   "), std::string::npos);
    EXPECT_NE(out.find(" 100.0% " + RESET + "\n" + RESET + "  4   "), std::string::npos);
}

}  // namespace
