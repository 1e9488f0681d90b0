// The history viewer's pages cut to the window: how many records a page
// holds at each height, paging at 24 rows and drawing again on request.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "records/history.h"
#include "support/expected_bytes.h"
#include "support/history_log.h"
#include "support/scripted_terminal.h"
#include "support/temp_dir.h"

namespace {

void writeLog(int count) {
    writeFile(HISTORY_FILE, records(1, count));
}

std::string pageLine(int page, int pages) {
    return "\nPage " + std::to_string(page) + " / " + std::to_string(pages) + "\n";
}

// The rows a page takes on the screen: its lines and the row the cursor ends on.
int rowsTaken(const std::string& page) {
    return static_cast<int>(std::count(page.begin(), page.end(), '\n')) + 1;
}

TEST(HistoryPages, APageHoldsAsManyRecordsAsTheWindowFits) {
    struct Case {
        int rows;  // 0: the size cannot be told
        int perPage;
    };
    const Case cases[] = {{0, 5},  {100, 5}, {37, 5}, {36, 4}, {30, 3},
                          {24, 2}, {18, 1},  {12, 1}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        TempDir dir;
        writeLog(12);
        ScriptedTerminal term(c.rows);
        term.keys({'q'});
        gameHistory();
        const std::vector<std::string> pages = pagesShown(term.output());
        ASSERT_EQ(pages.size(), 1u);
        const int count = (12 + c.perPage - 1) / c.perPage;
        EXPECT_NE(pages[0].find(pageLine(1, count)), std::string::npos);
        std::vector<int> newest;
        for (int n = 12; n > 12 - c.perPage; --n) newest.push_back(n);
        EXPECT_EQ(recordsOn(pages[0]), newest);
        if (c.rows >= 13) {
            EXPECT_LE(rowsTaken(pages[0]), c.rows);
        }
    }
}

TEST(HistoryPages, PagesAtTwentyFourRowsAndDrawsAgainOnRequest) {
    TempDir dir;
    writeLog(5);
    ScriptedTerminal term(24);
    term.keys(join(
        {leftKey(), rightKey(), {KEY_REDRAW}, rightKey(), rightKey(), {'x'}, leftKey(), {'Q'}}));
    gameHistory();

    const std::vector<std::string> pages = pagesShown(term.output());
    const std::vector<std::vector<int>> expected = {{5, 4}, {5, 4}, {3, 2}, {3, 2},
                                                    {1},    {1},    {1},    {3, 2}};
    const int numbers[] = {1, 1, 2, 2, 3, 3, 3, 2};
    ASSERT_EQ(pages.size(), expected.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(pages[i].find(pageLine(numbers[i], 3)), std::string::npos);
        EXPECT_EQ(recordsOn(pages[i]), expected[i]);
    }
    // The redraw is the whole page again, byte for byte.
    EXPECT_EQ(pages[3], pages[2]);
    EXPECT_EQ(term.keysLeft(), 0u);
}

}  // namespace

namespace {

// A resize keeps the record that headed the page in view, and the same window
// shows the same page again: the last page at 24 rows (2 and 1) is the page
// that holds record 2 at 40 rows (still 2 and 1) and at 30 (3 to 1), and the
// last page again back at 24, where Left turns to 4 and 3.
TEST(HistoryPages, AResizeKeepsTheFirstRecordInView) {
    TempDir dir;
    writeLog(12);
    ScriptedTerminal term(24, 80);
    for (int i = 0; i < 5; ++i) term.keys(rightKey());
    term.resize(40, 100);
    term.resize(30, 80);
    term.resize(24, 80);
    term.keys(leftKey());
    term.keys({'q'});
    gameHistory();
    const std::vector<std::string> pages = pagesShown(term.output());
    ASSERT_EQ(pages.size(), 10u);
    EXPECT_EQ(recordsOn(pages[5]), (std::vector<int>{2, 1}));
    EXPECT_NE(pages[5].find(pageLine(6, 6)), std::string::npos);
    EXPECT_EQ(recordsOn(pages[6]), (std::vector<int>{2, 1}));  // 40 rows: five a page
    EXPECT_NE(pages[6].find(pageLine(3, 3)), std::string::npos);
    EXPECT_EQ(recordsOn(pages[7]), (std::vector<int>{3, 2, 1}));  // 30 rows: three a page
    EXPECT_NE(pages[7].find(pageLine(4, 4)), std::string::npos);
    EXPECT_EQ(recordsOn(pages[8]), (std::vector<int>{2, 1}));
    EXPECT_NE(pages[8].find(pageLine(6, 6)), std::string::npos);
    EXPECT_EQ(recordsOn(pages[9]), (std::vector<int>{4, 3}));
}

}  // namespace
