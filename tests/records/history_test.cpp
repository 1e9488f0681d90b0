/*
 * Checks the game history log from both ends: one test appends finished games and reads the file
 * back, the others write a log by hand, run the history screen on it and compare what was drawn.
 * Those tests go in a fixed order: the log is written and the keys are queued before gameHistory()
 * runs, because that call reads both and returns once a key ends it. header() and FOOTER rebuild
 * the frame around a page, while pagesShown() and recordsOn() take the captured output apart.
 */
#include "records/history.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "records/recording.h"
#include "support/board_fixture.h"
#include "support/expected_bytes.h"
#include "support/history_log.h"
#include "support/scripted_terminal.h"
#include "support/temp_dir.h"

namespace {

const std::string FOOTER = "---------------------------------\n← Prev | → Next | Q Back\n";

// Splits at each '\n' and drops it. Text after the last break counts as a line, but a final break
// adds no empty one: "a\n\nb\n" gives "a", "", "b", and empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::string header(int total, int page, int pages) {
    return "===== GAME HISTORY =====\nTotal Records: " + std::to_string(total) + "\nPage " +
           std::to_string(page) + " / " + std::to_string(pages) + "\n\n";
}

TEST(History, AppendsFiveLinesNamingTheWinner) {
    TempDir dir;
    Game game{};
    game.player[0] = person("Ann");
    game.player[1] = computer("Bob");
    struct Case {
        int black;
        int white;
        const char* winner;
    };
    const Case cases[] = {{40, 24, "Ann"}, {24, 40, "Bob"}, {32, 32, "Draw"}};
    for (const Case& c : cases) recordFinishedGame(game, c.black, c.white);

    const std::vector<std::string> lines = linesOf(readFile(HISTORY_FILE));
    // Stops the test here on a wrong count, since the loop below indexes up to lines[14].
    ASSERT_EQ(lines.size(), 15u);
    // linesOf() gives the same lines with or without a final line end, so that byte is checked on
    // its own.
    EXPECT_EQ(readFile(HISTORY_FILE).back(), '\n');
    // The layout of ctime: a day below 10 is padded with a space, hence the blank in the first
    // class, and seconds may reach 60.
    const std::regex date(
        "Date: (Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
        "[ 0-3][0-9] [012][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}");
    for (std::size_t i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.winner);
        EXPECT_TRUE(std::regex_match(lines[5 * i], date)) << lines[5 * i];
        EXPECT_EQ(lines[5 * i + 1], "Player 1: Ann | Score: " + std::to_string(c.black));
        EXPECT_EQ(lines[5 * i + 2], "Player 2: Bob | Score: " + std::to_string(c.white));
        EXPECT_EQ(lines[5 * i + 3], std::string("Winner: ") + c.winner);
        EXPECT_EQ(lines[5 * i + 4], "------------------------");
    }
}

TEST(History, ShowsOneRecordOnOnePage) {
    TempDir dir;
    writeFile(HISTORY_FILE, record(1));
    ScriptedTerminal term;
    term.keys({'q'});
    gameHistory();
    // The whole output is compared, so both clears before the page count; the screen with nothing
    // to show has just one.
    EXPECT_EQ(term.output(), CLEAR + CLEAR + header(1, 1, 1) + record(1) + "\n" + FOOTER);
}

TEST(History, PagesThroughTwelveRecordsNewestFirst) {
    TempDir dir;
    writeFile(HISTORY_FILE, records(1, 12));
    ScriptedTerminal term;
    // Left on the first page and Right on the last stay put; other keys (a
    // cursor key that does not page, Esc, a letter) redraw the same page; the
    // other prefix code pages too.
    term.keys(join({leftKey(),
                    upKey(),
                    {27},
                    {'x'},
                    {0, 77},
                    rightKey(),
                    rightKey(),
                    {0, 75},
                    rightKey(),
                    {'Q'}}));
    gameHistory();

    const std::vector<std::string> pages = pagesShown(term.output());
    const std::vector<int> first = {12, 11, 10, 9, 8};
    const std::vector<int> second = {7, 6, 5, 4, 3};
    const std::vector<int> third = {2, 1};
    // One page is drawn before the first key and one after each key but the closing Q, so ten
    // presses give ten pages. Entry i is what stands when press i is read.
    const std::vector<std::vector<int>> expected = {first,  first, first, first,  first,
                                                    second, third, third, second, third};
    const int pageNumbers[] = {1, 1, 1, 1, 1, 2, 3, 3, 2, 3};
    ASSERT_EQ(pages.size(), expected.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        // rfind with position 0 matches at the very start or not at all, which makes it a prefix
        // test.
        EXPECT_EQ(pages[i].rfind(header(12, pageNumbers[i], 3), 0), 0u);
        EXPECT_EQ(recordsOn(pages[i]), expected[i]);
    }
    EXPECT_EQ(pages[9], header(12, 3, 3) + record(2) + "\n" + record(1) + "\n" + FOOTER);
    // A cursor key is more than one code; a code left unread would show up here.
    EXPECT_EQ(term.keysLeft(), 0u);
}

std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

TEST(History, ShowsOnlyCompleteRecordsAndAtMostAThousand) {
    struct Case {
        const char* what;
        std::string log;
        int total;
        std::vector<int> firstPage;
    };
    const std::string unfinished = "Date: Mon Jan  1 00:00:00 2024\nPlayer 1: P9 | Score: 40\n";
    // The 25 bytes cut off are the last separator's 24 dashes and its line end, so record 3 keeps
    // its four text lines yet is not counted.
    const std::string noSeparator = records(1, 3).substr(0, records(1, 3).size() - 25);
    const Case cases[] = {
        {"last separator missing", noSeparator, 2, {2, 1}},
        {"lines after the last separator", records(1, 2) + unfinished, 2, {2, 1}},
        {"over a thousand: the newest", records(1, 1003), 1000, {1003, 1002, 1001, 1000, 999}},
        {"CR LF line ends", crlf(records(1, 2)), 2, {2, 1}},
        {"a byte-order mark", "\xEF\xBB\xBF" + records(1, 2), 2, {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeFile(HISTORY_FILE, c.log);
        ScriptedTerminal term;
        term.keys({'q'});
        gameHistory();
        const std::vector<std::string> pages = pagesShown(term.output());
        ASSERT_EQ(pages.size(), 1u);
        // Five records fit a page, rounded up: 2 records give 6 / 5 = 1 page, 1000 give 1004 / 5 =
        // 200.
        EXPECT_EQ(pages[0].rfind(header(c.total, 1, (c.total + 4) / 5), 0), 0u);
        EXPECT_EQ(recordsOn(pages[0]), c.firstPage);
    }
}

// The last page of a long log ends at the oldest record kept: the newest
// thousand are 6 to 1005.
TEST(History, TheLastPageOfALongLogHoldsTheOldestOfTheNewestThousand) {
    TempDir dir;
    writeFile(HISTORY_FILE, records(1, 1005));
    ScriptedTerminal term;
    std::vector<int> keys;
    // 199 presses lead from page 1 to page 200 and the last one stays there, still redrawing: 201
    // pages with the first.
    for (int i = 0; i < 200; ++i) keys.insert(keys.end(), {0, 77});
    keys.push_back('q');
    term.keys(keys);
    gameHistory();
    const std::vector<std::string> pages = pagesShown(term.output());
    ASSERT_EQ(pages.size(), 201u);
    EXPECT_EQ(pages.back().rfind(header(1000, 200, 200), 0), 0u);
    // Page p starts at record 1005 - 5 * (p - 1), so page 200 starts at 10.
    EXPECT_EQ(recordsOn(pages.back()), (std::vector<int>{10, 9, 8, 7, 6}));
}

TEST(History, SaysSoWhenThereIsNothingToShow) {
    struct Case {
        const char* what;
        const char* log;  // null: no file
        const char* message;
    };
    // The last case has all five lines, but a space after the dashes keeps the fifth from being a
    // separator.
    const Case cases[] = {
        {"no file", nullptr, "No game history found.\n"},
        {"empty file", "", "No game history available.\n"},
        {"one unfinished record",
         "Date: Mon Jan  1 00:00:00 2024\nPlayer 1: Ann | Score: 40\nPlayer 2: Bob | Score: 24\n"
         "Winner: Ann\n------------------------ \n",
         "No game history available.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        if (c.log != nullptr) writeFile(HISTORY_FILE, c.log);
        ScriptedTerminal term;
        term.keys({'x', 'y'});
        gameHistory();
        EXPECT_EQ(term.output(), CLEAR + c.message);
        EXPECT_EQ(term.keysLeft(), 1u);  // one key to go back
        // Looking at the history must not create a missing log.
        EXPECT_EQ(fileExists(HISTORY_FILE), c.log != nullptr);
    }
}

// A log edited by hand: control characters, a record of seven lines before
// its separator and a line of 100 kB. Each shows bounded and harmless, and the records after it
// keep their shape.
TEST(History, ShowsHandEditedRecordsHarmlessly) {
    TempDir dir;
    const std::string longLine = "Player 1: " + std::string(100000, 'x') + " | Score: 40";
    writeFile(HISTORY_FILE, record(1) +
                                "Date: \x1b[2J\x07no\rw\x7f\nPlayer 1: A\xc2\x9bnn | Score: 40\n"
                                "L3\nL4\nL5\nL6\nL7\n------------------------\n" +
                                longLine + "\nWinner: x\n------------------------\n" + record(4));
    ScriptedTerminal term;
    term.keys({'q'});
    gameHistory();

    const std::vector<std::string> pages = pagesShown(term.output());
    ASSERT_EQ(pages.size(), 1u);
    // Newest first. The long line is cut to 1024 bytes, the 10 of "Player 1: " and 1014 of 'x',
    // which loses its score. The seven-line record keeps its first four lines and its separator.
    // Each control character becomes one '?', including the two-byte \xc2\x9b.
    const std::string expected = header(4, 1, 1) + record(4) + "\n" +
                                 "Player 1: " + std::string(1014, 'x') +
                                 "\nWinner: x\n------------------------\n\n" +
                                 "Date: ?[2J?no?w?\nPlayer 1: A?nn | Score: 40\nL3\nL4\n"
                                 "------------------------\n\n" +
                                 record(1) + "\n" + FOOTER;
    EXPECT_EQ(pages[0], expected);
}

}  // namespace
