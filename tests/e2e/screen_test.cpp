// What the player sees, rendered by a terminal emulator at 80 by 24 and at
// 100 by 40: the menu, a board, the history and the leaderboard, each whole
// on the screen with nothing scrolled away; with NO_COLOR, the same screens
// marked by reverse video instead of colour.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "journey.h"
#include "pty_session.h"
#include "rules/rules.h"
#include "screen_model.h"
#include "screens.h"
#include "support/history_log.h"

namespace {

// A game started with NO_COLOR set.
SessionOptions noColour() {
    SessionOptions options;
    options.environment.noColour = "1";
    return options;
}

// Each test runs once per window size in the suite's list. The session and the screen model are
// both built from these rows and columns, because the emulator has to wrap and place text as the
// program expects.
class E2eScreen : public ::testing::TestWithParam<WindowSize> {
protected:
    int rows() const { return GetParam().rows; }
    int cols() const { return GetParam().cols; }
};

TEST_P(E2eScreen, TheMenuShowsItsChoiceInColour) {
    PtySession session(rows(), cols());
    ScreenModel screen(rows(), cols());
    session.readUntil(menuDrawn());
    // The model renders just what the waits have returned, so readUntil has to come before update;
    // the other way round, the checks would read an older screen.
    screen.update(session);
    EXPECT_EQ(screen.rows(), menuScreen(rows()));
    const ScreenCell chosen = screen.cell(11, 4);
    EXPECT_EQ(chosen.text, "N");
    EXPECT_EQ(chosen.background, WHITE);
    EXPECT_EQ(chosen.foreground, INK_BLACK);
    EXPECT_TRUE(chosen.bold);
    const ScreenCell other = screen.cell(12, 4);
    EXPECT_EQ(other.foreground, TITLE_BLUE);
    EXPECT_EQ(other.background, -1);
    EXPECT_EQ(screen.cell(0, 0).foreground, TITLE_BLUE);

    // Moving the choice changes attributes but no text: the same menuScreen rows are expected
    // again, while the white background goes from row 11 to row 12.
    session.send(DOWN);
    session.readUntil(menuEntry(1, true));
    screen.update(session);
    EXPECT_EQ(screen.rows(), menuScreen(rows()));
    EXPECT_EQ(screen.cell(11, 4).background, -1);
    EXPECT_EQ(screen.cell(12, 4).background, WHITE);
}

TEST_P(E2eScreen, WithNoColorTheChoiceIsInReverseVideo) {
    PtySession session(rows(), cols(), noColour());
    ScreenModel screen(rows(), cols());
    // The wait is on plain text with no colour sequence in it, so it matches with NO_COLOR set.
    session.readUntil("  Exit  ");
    screen.update(session);
    EXPECT_EQ(screen.rows(), menuScreen(rows()));
    // A title cell, the chosen entry and another entry: all are bold in the terminal's own
    // colours, and reverse video on row 11 alone marks the choice.
    for (const auto& [row, col] : {std::pair{0, 0}, std::pair{11, 4}, std::pair{12, 4}}) {
        SCOPED_TRACE(row);
        const ScreenCell cell = screen.cell(row, col);
        EXPECT_EQ(cell.foreground, -1);
        EXPECT_EQ(cell.background, -1);
        EXPECT_TRUE(cell.bold);
        EXPECT_EQ(cell.reverse, row == 11);
    }
}

TEST_P(E2eScreen, ABoardWithItsCursorAndTurnLine) {
    for (const bool noColour : {false, true}) {
        SCOPED_TRACE(noColour ? "NO_COLOR" : "colour");
        // The loop variable hides the function of the same name, so the call needs the leading ::
        // to reach it.
        PtySession session(rows(), cols(), noColour ? ::noColour() : SessionOptions{});
        ScreenModel screen(rows(), cols());
        const int n = boardSizeFor(rows());
        session.readUntil("  Exit  ");
        startTwoPlayerGame(session, "Ann", "Bob", n, false);
        session.send(RIGHT);
        session.readUntil(turnLine("Ann", 'B'));
        screen.update(session);

        // The expected board comes from the game's own rules, set up with the same size and flag
        // as the session's game. The players stay unnamed here, as the turn line is added by hand
        // below.
        Game game{};
        Player black{};
        Player white{};
        initializeGame(game, GameConfig{n, false}, black, white);
        std::vector<std::string> expected = boardRows(game);
        expected.push_back("");
        expected.push_back("Ann's turn: Black ●");
        EXPECT_EQ(screen.rows(), screenOf(expected, rows()));

        // The cursor on (0, 1) lights the square's leading space and its
        // content, not its trailing space.
        for (int col = 5; col <= 9; ++col) {
            SCOPED_TRACE(col);
            // Square (r, c) has its content at row 2 + 2r, column 4c + 4, so (0, 1) is at row 2,
            // column 8, with its leading space at 7 and its trailing one at 9. Columns 5 and 6
            // check that the light doesn't spill to the left.
            const ScreenCell cell = screen.cell(2, col);
            const bool lit = col == 7 || col == 8;
            EXPECT_EQ(cell.background, lit && !noColour ? WHITE : -1);
            EXPECT_EQ(cell.reverse, lit && noColour);
        }
        // The upper left of the four centre squares, which starts with a white disk. On an 8 by 8
        // board it is square (3, 3), shown at row 8, column 16.
        const ScreenCell disk = screen.cell(2 + 2 * (n / 2 - 1), 4 * (n / 2 - 1) + 4);
        ASSERT_EQ(disk.text, "○");
        EXPECT_TRUE(disk.bold);
        EXPECT_EQ(disk.foreground, noColour ? -1 : WHITE);
        EXPECT_EQ(screen.cell(1, 2).foreground, noColour ? -1 : 6);  // the frame's cyan
    }
}

TEST_P(E2eScreen, HistoryPagesFitTheWindow) {
    // Seven rows go to the rest of the page and six to each record, with at most five records. 24
    // rows give 17 / 6 = 2 per page; 40 rows give 5. The page count rounds up: 12 records make 6
    // pages or 3.
    const int perPage = rows() >= 37 ? 5 : (rows() - 7) / 6;
    const int pages = (12 + perPage - 1) / perPage;
    PtySession session(rows(), cols(), SessionOptions{{{"game_history.txt", records(1, 12)}}});
    ScreenModel screen(rows(), cols());
    session.readUntil(menuDrawn());
    openEntry(session, 3);
    session.readUntil("Q Back");
    screen.update(session);
    // Records run from the newest down, so page 1 holds 12 and 11 at 24 rows, and 12 to 8 at 40.
    EXPECT_EQ(screen.rows(), historyScreen(12, 1, pages, 12, 13 - perPage, rows()));

    session.send(RIGHT);
    // Page 1 ends in "Q Back" too, so the page number is awaited first; the footer after it then
    // shows that page 2 is drawn to its end.
    session.readUntil("Page 2 / ");
    session.readUntil("Q Back");
    screen.update(session);
    EXPECT_EQ(screen.rows(), historyScreen(12, 2, pages, 12 - perPage, 13 - 2 * perPage, rows()));
}

TEST_P(E2eScreen, TheLeaderboardFitsTheWindow) {
    PtySession session(rows(), cols(), SessionOptions{{{"stats.txt", statsFile(30)}}});
    ScreenModel screen(rows(), cols());
    session.readUntil(menuDrawn());
    openEntry(session, 4);
    session.readUntil("Press any key to return...");
    screen.update(session);
    // Thirty players and four other rows need 34, which fit in 40. At 24 rows a page holds 24 - 5
    // = 19 ranks, leaving 11 for a second page.
    const bool fits = 30 + 4 <= rows();
    const int perPage = fits ? 30 : rows() - 5;
    const int pages = fits ? 1 : 2;
    EXPECT_EQ(screen.rows(), leaderboardScreen(1, perPage, 1, pages, rows()));
    // The first three ranks in their colours.
    EXPECT_EQ(screen.cell(2, 2).foreground, 220);
    EXPECT_EQ(screen.cell(3, 2).foreground, 250);
    EXPECT_EQ(screen.cell(4, 2).foreground, 172);
    EXPECT_EQ(screen.cell(5, 2).foreground, -1);

    if (!fits) {
        session.send(RIGHT);
        session.readUntil("Page 2 / 2");
        session.readUntil("Press any key to return...");
        screen.update(session);
        EXPECT_EQ(screen.rows(), leaderboardScreen(perPage + 1, 30, 2, 2, rows()));
    }
    // Comparing whole rows after the return also shows that nothing of the leaderboard is left
    // around the menu.
    session.send("x");
    session.readUntil(menuDrawn());
    screen.update(session);
    EXPECT_EQ(screen.rows(), menuScreen(rows()));
}

// WindowSize takes rows first, but the test names put columns first, as in 80x24.
INSTANTIATE_TEST_SUITE_P(Windows, E2eScreen,
                         ::testing::Values(WindowSize{24, 80}, WindowSize{40, 100}),
                         [](const ::testing::TestParamInfo<WindowSize>& instance) {
                             return std::to_string(instance.param.cols) + "x" +
                                    std::to_string(instance.param.rows);
                         });

// Taller or shorter, the page drawn after a resize fits the new window and
// holds the record that headed the page before: the last page (2 and 1) at
// 24 rows is the last page at 40 too, and again at 24, where Left turns to
// the page before it.
TEST(E2eScreenResize, AHistoryPageDrawnAfterAResizeFitsTheNewWindow) {
    PtySession session(24, 80, SessionOptions{{{"game_history.txt", records(1, 12)}}});
    ScreenModel screen(24, 80);
    session.readUntil(menuDrawn());
    openEntry(session, 3);
    // At two records per page, five steps lead from page 1 to page 6. The pages between are not
    // awaited.
    for (int i = 0; i < 5; ++i) session.send(RIGHT);
    session.readUntil("Page 6 / 6");
    session.readUntil("Q Back");

    session.resize(40, 100);
    // The model has to take the new size before update feeds it the page drawn for that size, or
    // the rows would be laid out for the old window.
    screen.resize(40, 100);
    session.send("x");  // a key the viewer only redraws for
    session.readUntil("Page 3 / 3");
    session.readUntil("Q Back");
    screen.update(session);
    // Record 2 headed the old page. At five per page the pages hold 12 to 8, 7 to 3, and 2 to 1,
    // so it is now on page 3.
    EXPECT_EQ(screen.rows(), historyScreen(12, 3, 3, 2, 1, 40));

    session.resize(24, 80);
    screen.resize(24, 80);
    // No key follows this resize, so the wait relies on the viewer redrawing for the new size
    // without one.
    session.readUntil("Page 6 / 6");
    session.readUntil("Q Back");
    screen.update(session);
    EXPECT_EQ(screen.rows(), historyScreen(12, 6, 6, 2, 1, 24));
    // One step back from records 2 and 1 gives 4 and 3, which shows that paging goes on from the
    // page reached through the resizes.
    session.send(LEFT);
    session.readUntil("Page 5 / 6");
    session.readUntil("Q Back");
    screen.update(session);
    EXPECT_EQ(screen.rows(), historyScreen(12, 5, 6, 4, 3, 24));
}

}  // namespace
