// The leaderboard cut into pages when it does not fit the window: the page
// size at each height, ranks running on across pages, and its keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "console/console.h"
#include "records/statistics.h"
#include "support/expected_bytes.h"
#include "support/scripted_terminal.h"
#include "support/temp_dir.h"

namespace {

const std::string HEADING =
    "RANK        NAME        SCORE     W     L     D    GAMES    WIN Rate\n" +
    std::string(68, '-') + "\n";
const std::string PROMPT = "\nPress any key to return...";
// What ends the page line of a leaderboard of more than one page.
const std::string PAGE_KEYS = "  (Left/Right: page)\n";

// Entries "P1".."P<count>" in rank order.
void loadPlayers(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += "P" + std::to_string(i) + " " + std::to_string(1000 - i) + " 1 0 0 1\n";
    }
    writeFile(STATS_FILE, text);
    loadStatistics();
}

// The screens drawn; each starts with a clear.
std::vector<std::string> screensShown(const std::string& output) {
    std::vector<std::string> screens;
    for (std::size_t at = output.find(CLEAR); at != std::string::npos;) {
        const std::size_t next = output.find(CLEAR, at + CLEAR.size());
        screens.push_back(output.substr(at + CLEAR.size(), next - at - CLEAR.size()));
        at = next;
    }
    return screens;
}

// The rank cells and names of a screen's rows, which must agree: "P7" ranks 7.
std::vector<int> ranksOn(const std::string& screen) {
    std::vector<int> ranks;
    static const std::regex row("m +([0-9]+) +P([0-9]+) ");
    for (std::sregex_iterator it(screen.begin(), screen.end(), row), end; it != end; ++it) {
        EXPECT_EQ((*it)[1], (*it)[2]);
        ranks.push_back(std::stoi((*it)[1]));
    }
    return ranks;
}

std::vector<int> range(int from, int to) {
    std::vector<int> all;
    for (int i = from; i <= to; ++i) all.push_back(i);
    return all;
}

class LeaderboardPages : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(LeaderboardPages, PagesOnlyWhatDoesNotFit) {
    struct Case {
        int players;
        int rows;     // 0: the size cannot be told
        int perPage;  // 0: one page, as the design lays it out
    };
    const Case cases[] = {{30, 0, 0},  {30, 34, 0}, {30, 33, 28}, {30, 24, 19},
                          {30, 10, 5}, {3, 5, 1},   {0, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.players) + " players, " + std::to_string(c.rows) + " rows");
        loadPlayers(c.players);
        ScriptedTerminal term(c.rows);
        term.keys({'x'});
        showStatistics();
        const std::vector<std::string> screens = screensShown(term.output());
        ASSERT_EQ(screens.size(), 1u);
        const int shown = c.perPage == 0 ? c.players : c.perPage;
        EXPECT_EQ(ranksOn(screens[0]), range(1, shown));
        EXPECT_EQ(screens[0].rfind(HEADING, 0), 0u);
        const int pages = c.perPage == 0 ? 1 : (c.players + c.perPage - 1) / c.perPage;
        const std::string end =
            (pages > 1 ? "Page 1 / " + std::to_string(pages) + PAGE_KEYS : "") + PROMPT;
        EXPECT_EQ(screens[0].substr(screens[0].size() - std::min(end.size(), screens[0].size())),
                  end);
        EXPECT_EQ(screens[0].find("Page "),
                  pages > 1 ? screens[0].size() - end.size() : std::string::npos);
        if (c.rows >= 6) {
            EXPECT_LE(std::count(screens[0].begin(), screens[0].end(), '\n') + 1, c.rows);
        }
    }
}

TEST_F(LeaderboardPages, LeftAndRightPageAndOtherKeysReturn) {
    loadPlayers(30);
    struct Case {
        const char* what;
        std::vector<int> keys;
        std::vector<std::vector<int>> screens;
        std::size_t keysLeft;
    };
    const std::vector<int> first = range(1, 19);
    const std::vector<int> second = range(20, 30);
    std::vector<int> walk;
    for (const std::vector<int>& press :
         {leftKey(), rightKey(), rightKey(), {KEY_REDRAW}, leftKey()}) {
        walk.insert(walk.end(), press.begin(), press.end());
    }
    walk.push_back('x');
    const Case cases[] = {
        {"a walk", walk, {first, first, second, second, second, first}, 0},
        {"another cursor key", upKey(), {first}, 0},
        {"Esc", {KEY_ESC, 'x'}, {first}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedTerminal term(24);
        term.keys(c.keys);
        showStatistics();
        const std::vector<std::string> screens = screensShown(term.output());
        ASSERT_EQ(screens.size(), c.screens.size());
        for (std::size_t i = 0; i < screens.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(ranksOn(screens[i]), c.screens[i]);
            const bool onFirst = c.screens[i] == first;
            EXPECT_NE(screens[i].find((onFirst ? "Page 1 / 2" : "Page 2 / 2") + PAGE_KEYS),
                      std::string::npos);
        }
        EXPECT_EQ(term.keysLeft(), c.keysLeft);
    }
}

TEST_F(LeaderboardPages, OnePageAnswersARedrawAndLeavesACursorKeysCode) {
    loadPlayers(3);
    ScriptedTerminal term(24);
    term.keys({KEY_REDRAW, KEY_PREFIX, KEY_LEFT});
    showStatistics();
    const std::vector<std::string> screens = screensShown(term.output());
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[1], screens[0]);
    EXPECT_EQ(ranksOn(screens[0]), range(1, 3));
    // The second code waits for the next read.
    EXPECT_EQ(readKey([] {}), KEY_LEFT);
}

}  // namespace

namespace {

// Before the leaderboard, a window narrower than its widest row is told so:
// the heading's 68 columns, or a row widened by a name longer than its cell.
// The notice wraps between words in the window's columns.
TEST_F(LeaderboardPages, AWindowNarrowerThanItsRowsIsToldFirst) {
    const std::string in60 =
        "Enlarge the window and press any key, or press any key to\nshow it as it is.\n";
    const std::string in67 =
        "Enlarge the window and press any key, or press any key to show it\nas it is.\n";
    const std::string in68 =
        "Enlarge the window and press any key, or press any key to show it as\nit is.\n";
    struct Case {
        const char* stats;
        int columns;
        int needed;             // 0: no notice
        std::string goOnLines;  // the notice's second sentence as wrapped
    };
    const Case cases[] = {
        {"Ann 40 1 0 0 1\n", 60, 68, in60},
        {"Ann 40 1 0 0 1\n", 68, 0, ""},
        {"", 67, 68, in67},
        {"Ann 40 1 0 0 1\n", 0, 0, ""},
        // 20 bytes, 17 characters a column each, so the name's cell takes 17.
        {"\xc3\xab\xc3\xab\xc3\xab_fourteen_char 1 1 0 0 1\n", 68, 69, in68},
        {"\xc3\xab\xc3\xab\xc3\xab_fourteen_char 1 1 0 0 1\n", 69, 0, ""},
        {"Ann -2147483648 1 0 0 1\n", 68, 69, in68},
        // 山 nine times: 27 bytes, 18 columns.
        {"\xe5\xb1\xb1\xe5\xb1\xb1\xe5\xb1\xb1\xe5\xb1\xb1\xe5\xb1\xb1\xe5\xb1\xb1\xe5\xb1\xb1\xe5"
         "\xb1\xb1\xe5"
         "\xb1\xb1 1 1 0 0 1\n",
         69, 70, in68},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stats) + " at " + std::to_string(c.columns));
        writeFile(STATS_FILE, c.stats);
        ScriptedTerminal term(24, c.columns);
        term.keys(c.needed > 0 ? std::vector<int>{'x', 'x'} : std::vector<int>{'x'});
        showStatistics();
        const std::vector<std::string> screens = screensShown(term.output());
        ASSERT_EQ(screens.size(), c.needed > 0 ? 2u : 1u);
        if (c.needed > 0) {
            EXPECT_EQ(screens[0], "The leaderboard needs " + std::to_string(c.needed) +
                                      " columns, but the terminal has " +
                                      std::to_string(c.columns) + ".\n" + c.goOnLines);
        }
        EXPECT_EQ(screens.back().rfind(HEADING, 0), 0u);
        EXPECT_EQ(term.keysLeft(), 0u);
    }
}

// A leaderboard narrowed below its rows while it stands is told at once, the
// key there taken by the notice; widened again, it stands by itself.
TEST_F(LeaderboardPages, ANarrowedWindowIsToldWhileItStands) {
    loadPlayers(3);
    ScriptedTerminal term(24, 80);
    term.resize(24, 40);
    term.keys({'x'});
    term.resize(24, 80);
    term.resize(24, 40);
    term.resize(24, 68);
    term.keys({'y'});
    showStatistics();
    const std::string notice =
        "The leaderboard needs 68 columns, but\nthe terminal has 40.\n"
        "Enlarge the window and press any key, or\npress any key to show it as it is.\n";
    // Each redraw clears before its drawing, and the notice clears again.
    const std::vector<std::string> screens = screensShown(term.output());
    const std::vector<std::string> expected = {"board", "",     notice, "board", "board",
                                               "",      notice, "",     "board"};
    ASSERT_EQ(screens.size(), expected.size());
    for (std::size_t i = 0; i < screens.size(); ++i) {
        if (expected[i] == "board") {
            EXPECT_EQ(screens[i].rfind(HEADING, 0), 0u) << i;
        } else {
            EXPECT_EQ(screens[i], expected[i]) << i;
        }
    }
    EXPECT_EQ(term.keysLeft(), 0u);
}

// A resize keeps the player that headed the page in view, and the same window
// shows the same page again: at 24 rows page 2 of 30 players starts at rank 20;
// at 10 rows (five a page) that is page 4 (16 to 20); back at 24, page 2.
TEST_F(LeaderboardPages, AResizeKeepsTheFirstPlayerInView) {
    loadPlayers(30);
    ScriptedTerminal term(24, 80);
    term.keys(rightKey());
    term.resize(10, 80);
    term.resize(24, 80);
    term.resize(40, 80);
    term.resize(24, 80);
    term.keys(leftKey());
    term.keys({'x'});
    showStatistics();
    const std::vector<std::string> screens = screensShown(term.output());
    const std::vector<std::vector<int>> expected = {range(1, 19),  range(20, 30), range(16, 20),
                                                    range(20, 30), range(1, 30),  range(20, 30),
                                                    range(1, 19)};
    ASSERT_EQ(screens.size(), expected.size());
    for (std::size_t i = 0; i < screens.size(); ++i)
        EXPECT_EQ(ranksOn(screens[i]), expected[i]) << i;
    EXPECT_NE(screens[2].find("Page 4 / 6" + PAGE_KEYS), std::string::npos);
}

}  // namespace
