// What the player sees after the window changes size and after a stop and a
// resume: the screen that waits is drawn again at once, without a key, whole
// and as it would have been drawn at the new size, with nothing of the old
// drawing or of the shell left on it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include "console/board_view.h"
#include "console/console.h"
#include "journey.h"
#include "pty_session.h"
#include "rules/rules.h"
#include "screen_model.h"
#include "screens.h"
#include "support/history_log.h"

namespace {

constexpr WindowSize SMALL{24, 80};
constexpr WindowSize LARGE{40, 100};

std::string nameOf(WindowSize size) {
    return std::to_string(size.cols) + "x" + std::to_string(size.rows);
}

// The model renders what the game drew at the old size first, then both
// take the new size, as a terminal and the program on it do.
void resizeBoth(PtySession& session, ScreenModel& screen, WindowSize size) {
    screen.update(session);
    session.resize(size.rows, size.cols);
    screen.resize(size.rows, size.cols);
}

// ---- The menu ---------------------------------------------------------------

// The menu with "Load Game" chosen.
void chooseSecondEntry(PtySession& session) {
    session.readUntil(menuDrawn());
    session.send(DOWN);
    session.readUntil(menuEntry(1, true));
}

TEST(E2eRedraw, TheMenuIsDrawnAgainAtOnceOnEveryResizeWithItsChoiceKept) {
    PtySession session(SMALL.rows, SMALL.cols);
    ScreenModel screen(SMALL.rows, SMALL.cols);
    chooseSecondEntry(session);
    for (const WindowSize size : {LARGE, SMALL}) {
        SCOPED_TRACE(nameOf(size));
        resizeBoth(session, screen, size);
        session.readUntil(menuDrawn());
        screen.update(session);
        EXPECT_EQ(screen.rows(), menuScreen(size.rows));
        EXPECT_EQ(screen.cell(12, 4).background, WHITE) << "the choice is lost";

        PtySession freshSession(size.rows, size.cols);
        ScreenModel fresh(size.rows, size.cols);
        chooseSecondEntry(freshSession);
        fresh.update(freshSession);
        EXPECT_EQ(screenDifferences(screen, fresh), "");
    }
}

// Ctrl-L at a key wait: stray text on the window (here, fed to the model as
// another program would write it) is gone, and the menu stands whole with its
// choice, as after a resize.
TEST(E2eRedraw, CtrlLDrawsTheMenuAgainOnACleanScreen) {
    PtySession session(SMALL.rows, SMALL.cols);
    ScreenModel screen(SMALL.rows, SMALL.cols);
    chooseSecondEntry(session);
    screen.update(session);
    screen.feed("\x1b[20;5Hstray text\x1b[3;1Hmore");
    session.send("\x0c");
    session.readUntil(menuDrawn());
    screen.update(session);
    EXPECT_EQ(screen.rows(), menuScreen(SMALL.rows));
    EXPECT_EQ(screen.cell(12, 4).background, WHITE) << "the choice is lost";
}

// ---- A board ----------------------------------------------------------------

// A two-player game of side `n` at its first turn, the cursor moved one
// square right.
void reachFirstTurn(PtySession& session, int n) {
    session.readUntil(menuDrawn());
    setUpTwoPlayerGame(session, "Ann", "Bob", n, false);
    session.readUntil(turnLine("Ann", 'B'));
    session.send(RIGHT);
    session.readUntil(turnLine("Ann", 'B'));
}

std::vector<std::string> firstTurnScreen(int n, int rows) {
    Game game{};
    Player black{};
    Player white{};
    initializeGame(game, GameConfig{n, false}, black, white);
    std::vector<std::string> shown = boardRows(game);
    shown.push_back("");
    shown.push_back("Ann's turn: Black ●");
    return screenOf(shown, rows);
}

struct BoardCase {
    int size;
    WindowSize start;  // the largest board this window holds
    WindowSize other;
};

void PrintTo(const BoardCase& c, std::ostream* out) {
    *out << c.size << " by " << c.size << " from " << nameOf(c.start);
}

class E2eRedrawBoard : public ::testing::TestWithParam<BoardCase> {};

std::size_t rowsOf(const std::vector<std::string>& rows, const std::string& text) {
    return static_cast<std::size_t>(std::count(rows.begin(), rows.end(), text));
}

// Enlarged, the board and its status line are all there is: no stale border
// of the old drawing, no second status line; colours and the cursor square
// as in a game started at that size. A 10 by 10 board is taller than 24
// rows: the resize is told, and a key (not acted on) plays on as it is, the
// board scrolled but there once.
TEST_P(E2eRedrawBoard, AResizeDrawsTheBoardAndItsStatusLineAndNothingElse) {
    const BoardCase& c = GetParam();
    PtySession session(c.start.rows, c.start.cols);
    ScreenModel screen(c.start.rows, c.start.cols);
    reachFirstTurn(session, c.size);
    for (const WindowSize size : {c.other, c.start}) {
        SCOPED_TRACE(nameOf(size));
        resizeBoth(session, screen, size);
        if (boardRowsNeeded(c.size) > size.rows) {
            session.readUntil(onWire("This board needs 28 rows, but the terminal has 24.\n"));
            session.send("d");
        }
        session.readUntil(turnLine("Ann", 'B'));
        screen.update(session);
        const std::vector<std::string> expected = firstTurnScreen(c.size, size.rows);
        if (boardRowsNeeded(c.size) > size.rows) {
            EXPECT_EQ(rowsOf(screen.rows(), "Ann's turn: Black ●"), 1u);
            EXPECT_EQ(rowsOf(screen.rows(), expected[2 * c.size + 1]), 1u) << "the bottom border";
            continue;
        }
        EXPECT_EQ(screen.rows(), expected);
        PtySession freshSession(size.rows, size.cols);
        ScreenModel fresh(size.rows, size.cols);
        reachFirstTurn(freshSession, c.size);
        fresh.update(freshSession);
        EXPECT_EQ(screenDifferences(screen, fresh), "");
    }
}

INSTANTIATE_TEST_SUITE_P(, E2eRedrawBoard,
                         ::testing::Values(BoardCase{8, SMALL, LARGE}, BoardCase{10, LARGE, SMALL}),
                         [](const ::testing::TestParamInfo<BoardCase>& instance) {
                             return std::to_string(instance.param.size) + "From" +
                                    nameOf(instance.param.start);
                         });

// ---- Pages that follow the window -------------------------------------------

// Two records a page at 24 rows, five at 40: the second page holds records
// 10 and 9; the larger window shows the page that holds record 10 (12 to 8),
// and the smaller one the same page as before, with no key between.
TEST(E2eRedraw, AHistoryPageFollowsTheWindowWithoutAKey) {
    PtySession session(SMALL.rows, SMALL.cols,
                       SessionOptions{{{"game_history.txt", records(1, 12)}}});
    ScreenModel screen(SMALL.rows, SMALL.cols);
    session.readUntil(menuDrawn());
    openEntry(session, 3);
    session.readUntil("Q Back");
    session.send(RIGHT);
    session.readUntil("Page 2 / 6");
    session.readUntil("Q Back");

    struct Step {
        WindowSize size;
        const char* pageLine;
        std::vector<std::string> shown;
    };
    const Step steps[] = {
        {LARGE, "Page 1 / 3", historyScreen(12, 1, 3, 12, 8, LARGE.rows)},
        {SMALL, "Page 2 / 6", historyScreen(12, 2, 6, 10, 9, SMALL.rows)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(nameOf(step.size));
        resizeBoth(session, screen, step.size);
        session.readUntil(step.pageLine);
        session.readUntil("Q Back");
        screen.update(session);
        EXPECT_EQ(screen.rows(), step.shown);
    }
}

// A resize while the game is stopped and a shell has taken the terminal
// reaches only the shell (the window's signal goes to the terminal's
// foreground group): on the continue the game asks the window's size again
// all the same, and its page fits the window it comes back to.
TEST(E2eRedraw, AResizeMissedWhileStoppedIsSeenOnTheContinue) {
    SessionOptions options;
    options.files = {{"game_history.txt", records(1, 12)}};
    // Nothing answered: an answer arriving while the shell has the terminal
    // would stop the game at its read.
    options.background = nullptr;
    options.answersAttributes = false;
    PtySession session(LARGE.rows, LARGE.cols, options);
    session.readUntil(menuDrawn());
    openEntry(session, 3);
    session.readUntil("Page 1 / 3");
    session.readUntil("Q Back");

    kill(session.game, SIGSTOP);
    ASSERT_TRUE(WIFSTOPPED(session.nextStatus()));
    session.putGameInForeground(false);
    session.resize(SMALL.rows, SMALL.cols);
    session.putGameInForeground(true);
    kill(session.game, SIGCONT);
    ASSERT_TRUE(WIFCONTINUED(session.nextStatus()));
    session.readUntil("Page 1 / 6");
}

// 30 players: two pages at 24 rows, one at 40, where the page line goes; back
// at 24 rows the page that was shown, with the first player that was in view.
TEST(E2eRedraw, TheLeaderboardFollowsTheWindowWithoutAKey) {
    PtySession session(SMALL.rows, SMALL.cols, SessionOptions{{{"stats.txt", statsFile(30)}}});
    ScreenModel screen(SMALL.rows, SMALL.cols);
    session.readUntil(menuDrawn());
    openEntry(session, 4);
    session.readUntil("Press any key to return...");
    session.send(RIGHT);
    session.readUntil("Page 2 / 2");
    session.readUntil("Press any key to return...");

    resizeBoth(session, screen, LARGE);
    session.readUntil("Press any key to return...");
    screen.update(session);
    EXPECT_EQ(screen.rows(), leaderboardScreen(1, 30, 1, 1, LARGE.rows));

    resizeBoth(session, screen, SMALL);
    session.readUntil("Page 2 / 2");
    session.readUntil("Press any key to return...");
    screen.update(session);
    EXPECT_EQ(screen.rows(), leaderboardScreen(20, 30, 2, 2, SMALL.rows));

    // Still the paged leaderboard: Left turns the page, not back to the menu.
    session.send(LEFT);
    session.readUntil("Page 1 / 2");
    session.readUntil("Press any key to return...");
    screen.update(session);
    EXPECT_EQ(screen.rows(), leaderboardScreen(1, 19, 1, 2, SMALL.rows));
}

// ---- A stop and `fg` ----------------------------------------------------------

class E2eRedrawResume : public ::testing::TestWithParam<WindowSize> {};

// The shell's lines before the game and while it is stopped stay on the
// normal screen; the game comes back whole on its own screen, and Exit
// shows the shell's screen as it was.
TEST_P(E2eRedrawResume, FgBringsTheBoardBackWholeAndExitTheShellsScreen) {
    const WindowSize size = GetParam();
    const int n = boardSizeFor(size.rows);
    PtySession session(size.rows, size.cols);
    ScreenModel screen(size.rows, size.cols);
    screen.feed("$ karvane\r\n");
    reachFirstTurn(session, n);
    screen.update(session);
    ASSERT_TRUE(screen.alternate());
    const std::vector<std::string> board = screen.rows();
    ASSERT_EQ(board, firstTurnScreen(n, size.rows));

    session.send("\x1a");
    ASSERT_TRUE(WIFSTOPPED(session.nextStatus()));
    session.readUntil(LEAVE_ALTERNATE);
    // The shell takes the terminal back, says so and is told `fg`.
    session.putGameInForeground(false);
    session.setModes(session.initial);
    session.writeAsShell("\n[1]+  Stopped                 karvane\n$ fg\nkarvane\n");
    session.readUntil(onWire("$ fg\nkarvane\n"));
    screen.update(session);
    const std::vector<std::string> shell = screenOf(
        {"$ karvane", "", "[1]+  Stopped                 karvane", "$ fg", "karvane"}, size.rows);
    EXPECT_FALSE(screen.alternate());
    EXPECT_EQ(screen.rows(), shell);

    session.putGameInForeground(true);
    kill(session.game, SIGCONT);
    ASSERT_TRUE(WIFCONTINUED(session.nextStatus()));
    session.readUntil(turnLine("Ann", 'B'));
    screen.update(session);
    EXPECT_TRUE(screen.alternate());
    EXPECT_EQ(screen.rows(), board);
    EXPECT_EQ(screen.cell(2, 7).background, WHITE) << "the cursor square is lost";

    quitGame(session, false);
    session.send(UP);
    session.readUntil(menuEntry(5, true));
    session.send(ENTER);
    const int status = session.waitForEnd();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    session.readUntil(LEAVE_ALTERNATE);
    screen.update(session);
    EXPECT_FALSE(screen.alternate());
    EXPECT_EQ(screen.rows(), shell);
}

INSTANTIATE_TEST_SUITE_P(, E2eRedrawResume, ::testing::Values(SMALL, LARGE),
                         [](const ::testing::TestParamInfo<WindowSize>& instance) {
                             return nameOf(instance.param);
                         });

// ---- A line prompt ---------------------------------------------------------------

// The prompt is drawn again at the new size with the half-typed "1", where
// the cursor waits after it: "0" then makes a 10 by 10 board.
TEST(E2eRedraw, ABoardSizePromptIsDrawnAgainWithTheHalfTypedText) {
    const std::string prompt = "Enter board size (even numbers from 4 to 10): ";
    PtySession session(SMALL.rows, SMALL.cols);
    ScreenModel screen(SMALL.rows, SMALL.cols);
    session.readUntil(menuDrawn());
    openNewGame(session);
    session.send("2");
    typeLine(session, "Enter Player 1 name: ", "Ann");
    typeLine(session, "Enter Player 2 name: ", "Bob");
    session.readUntil(prompt);
    session.send("1");
    session.readUntil("1");
    screen.update(session);
    ASSERT_EQ(screen.row(0), prompt + "1");

    resizeBoth(session, screen, LARGE);
    session.readUntil(prompt + "1");
    screen.update(session);
    EXPECT_EQ(screen.rows(), screenOf({prompt + "1"}, LARGE.rows));
    EXPECT_EQ(screen.cursorRow(), 0);
    EXPECT_EQ(screen.cursorCol(), static_cast<int>(prompt.size()) + 1);

    typeLine(session, "", "0");
    session.readUntil(onWire("Do you want to Enable the move hints? (Y/N)\n"));
    session.send("n");
    session.readUntil(turnLine("Ann", 'B'));
    screen.update(session);
    EXPECT_EQ(screen.rows(), firstTurnScreen(10, LARGE.rows));
}

// The quit question asked again after a refused answer comes back with the
// refusal above it, the refused text dropped as at any prompt; answered No,
// the board and its turn line are all that is left.
TEST(E2eRedraw, AQuitQuestionAskedAgainIsDrawnAgainWithItsRefusal) {
    const std::string question = "Do you wanna quit the game? (Y/N): ";
    PtySession session(SMALL.rows, SMALL.cols);
    ScreenModel screen(SMALL.rows, SMALL.cols);
    reachFirstTurn(session, 8);
    session.send("q");
    typeLine(session, question, "x");
    session.readUntil(onWire("Invalid input. Please enter Y or N.\n") + question);

    resizeBoth(session, screen, LARGE);
    session.readUntil(question);
    session.readUntil(question);
    screen.update(session);
    std::vector<std::string> shown = firstTurnScreen(8, LARGE.rows);
    const std::size_t below = statusRow(8);  // the row under the turn line
    shown[below] = question.substr(0, question.size() - 1);
    shown[below + 1] = "Invalid input. Please enter Y or N.";
    shown[below + 2] = question.substr(0, question.size() - 1);
    EXPECT_EQ(screen.rows(), shown);
    EXPECT_EQ(screen.cursorRow(), static_cast<int>(below + 2));
    EXPECT_EQ(screen.cursorCol(), static_cast<int>(question.size()));

    typeLine(session, "", "n");
    session.readUntil(turnLine("Ann", 'B'));
    screen.update(session);
    EXPECT_EQ(screen.rows(), firstTurnScreen(8, LARGE.rows));
}

}  // namespace
