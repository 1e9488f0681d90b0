// Quitting with a save and resuming it in the real program.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "journey.h"
#include "pty_session.h"

namespace {

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The last board drawn in a chunk: from its move to the top-left corner up to
// the status rows of a 4 by 4 board.
std::string lastBoard(const std::string& chunk) {
    const std::size_t from = chunk.rfind("\x1b[H");
    if (from == std::string::npos) return "";
    const std::size_t to = chunk.find("\x1b[12;0H", from);
    return to == std::string::npos ? "" : chunk.substr(from, to - from);
}

TEST(E2eSave, SavedGameResumesWithTheSideToMoveAndTheHints) {
    PtySession session;
    session.readUntil(menuDrawn());
    startTwoPlayerGame(session, "Ann", "Bob", 4, true);
    session.send(placeAt(0, 1, 0));
    session.readUntil(turnLine("Bob", 'W'));
    quitGame(session, true);
    const std::string saved = "4\n1\n1\nAnn\n0\nBob\n0\n B  \n BB \n BW \n    \n";
    EXPECT_EQ(session.file("saved_game.txt"), saved);

    openEntry(session, 1);
    session.readUntil(
        onWire("Saved game loaded successfully.\nPress any key to resume the game..."));
    session.send(" ");
    const std::string frame = lastBoard(session.readUntil(turnLine("Bob", 'W')));
    // White may play (0,0), (0,2) and (2,0) here.
    EXPECT_EQ(occurrences(frame, "\x1b[33m*") + occurrences(frame, ON_CURSOR_COLOUR + "*"), 3u)
        << frame;
    EXPECT_EQ(occurrences(frame, "●"), 4u);
    EXPECT_EQ(occurrences(frame, "○"), 1u);

    // Quitting the resumed game without saving leaves the file as it was.
    quitGame(session, false);
    EXPECT_EQ(session.file("saved_game.txt"), saved);
}

TEST(E2eSave, LoadWithoutASavedGameSaysSoAndReturns) {
    PtySession session;
    session.readUntil(menuDrawn());
    openEntry(session, 1);
    session.readUntil(onWire("No saved game found or save file is corrupted.\n"));
    session.send(" ");
    session.readUntil(menuDrawn());
}

struct Window {
    int size;
    int rows;
    const char* notice;  // null: the board fits
};

void PrintTo(const Window& window, std::ostream* out) {
    *out << window.size << " by " << window.size << " in " << window.rows << " rows";
}

class E2eWindow : public testing::TestWithParam<Window> {};

TEST_P(E2eWindow, ShortTerminalIsNoticedBeforeTheBoard) {
    const Window& window = GetParam();
    PtySession session(window.rows, 80);
    session.readUntil(menuDrawn());
    setUpTwoPlayerGame(session, "Ann", "Bob", window.size, false);
    if (window.notice != nullptr) {
        session.readUntil(onWire(std::string(window.notice) +
                                 "\nEnlarge the window and press any key, or press any key "
                                 "to play as it is.\n"));
        session.send(" ");
    }
    const std::string toBoard = session.readUntil(turnLine("Ann", 'B'));
    EXPECT_EQ(toBoard.find("This board needs"), std::string::npos);
    quitGame(session, false);
}

INSTANTIATE_TEST_SUITE_P(
    , E2eWindow,
    testing::Values(Window{10, 24, "This board needs 28 rows, but the terminal has 24."},
                    Window{10, 30, nullptr}, Window{8, 24, nullptr},
                    Window{8, 23, "This board needs 24 rows, but the terminal has 23."}),
    [](const testing::TestParamInfo<Window>& instance) {
        return std::to_string(instance.param.size) + "In" + std::to_string(instance.param.rows) +
               "Rows";
    });

// A window short of rows and of columns: the rows are told first, then, once
// they fit, the columns, each wrapped between words in the 40 columns; once
// the window is big enough the game goes on by itself, with no key pressed.
TEST(E2eWindowResize, TheNoticeFollowsTheWindowAndEndsOnceItFits) {
    const std::string goOn =
        "\nEnlarge the window and press any key, or\npress any key to play as it is.\n";
    PtySession session(24, 40);
    session.readUntil(menuDrawn());
    setUpTwoPlayerGame(session, "Ann", "Bob", 10, false);
    session.readUntil(onWire("This board needs 28 rows, but the\nterminal has 24." + goOn));
    session.resize(26, 40);
    session.readUntil(onWire("This board needs 28 rows, but the\nterminal has 26." + goOn));
    session.resize(40, 40);
    session.readUntil(onWire("This board needs 43 columns, but the\nterminal has 40." + goOn));
    session.resize(40, 80);
    session.readUntil(turnLine("Ann", 'B'));
    quitGame(session, false);
}

// A window that shrinks during a game is told at the next wait: narrowed at a
// key wait, the notice wraps between words in 40 columns and ends by itself
// once the window is wide again; lowered at the quit question, the notice
// stands over the question, which is answered as it is, and the board comes
// back under it once the window is tall again.
TEST(E2eWindowResize, AWindowShrinkingDuringAGameIsTold) {
    PtySession session(28, 80);
    session.readUntil(menuDrawn());
    setUpTwoPlayerGame(session, "Ann", "Bob", 10, false);
    session.readUntil(turnLine("Ann", 'B'));
    session.resize(28, 40);
    session.readUntil(
        onWire("This board needs 43 columns, but the\nterminal has 40.\n"
               "Enlarge the window and press any key, or\npress any key to play as it is.\n"));
    session.resize(28, 80);
    session.readUntil(turnLine("Ann", 'B'));
    session.send("q");
    const std::string question = "Do you wanna quit the game? (Y/N): ";
    session.readUntil(question);
    session.resize(24, 80);
    session.readUntil(onWire("This board needs 28 rows, but the terminal has 24.\n"
                             "Enlarge the window, or answer as it is.\n") +
                      question);
    session.resize(28, 80);
    session.readUntil(turnLine("Ann", 'B') + question);
    typeLine(session, "", "N");
    quitGame(session, false);
}

// The files in the game's folder other than the three it keeps.
std::vector<std::string> strayFiles(const PtySession& session) {
    std::vector<std::string> stray;
    for (const auto& entry : std::filesystem::directory_iterator(session.dir)) {
        const std::string name = entry.path().filename().string();
        if (name != "saved_game.txt" && name != "game_history.txt" && name != "stats.txt") {
            stray.push_back(name);
        }
    }
    return stray;
}

// SIGTERM while a save is under way (the game is held just before its
// rename, its temporary written) waits for the save to be made, then ends
// the program: the saved game is whole and no temporary is left.
TEST(E2eSave, TermDuringASaveActsOnceTheSaveIsMade) {
    if (!PRELOAD_APPLIES) GTEST_SKIP() << NO_PRELOAD;
    SessionOptions options;
    options.preload = STOP_AT_RENAME;
    PtySession session(30, 80, options);
    session.readUntil(menuDrawn());
    startTwoPlayerGame(session, "Ann", "Bob", 4, false);
    answerQuit(session, true);
    const int held = session.nextStatus();
    ASSERT_TRUE(WIFSTOPPED(held)) << held;
    ASSERT_EQ(strayFiles(session).size(), 1u) << "no temporary to remove";

    kill(session.game, SIGTERM);
    kill(session.game, SIGCONT);
    const int status = session.waitForEnd();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(strayFiles(session), std::vector<std::string>{});
    EXPECT_NE(session.file("saved_game.txt").find("Ann\n0\nBob\n0\n"), std::string::npos)
        << session.file("saved_game.txt");
}

}  // namespace
