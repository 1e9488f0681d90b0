// The files in the real program when things go wrong: what a player sees when
// a file cannot be written, two copies sharing their files, hand edits and a
// deletion under a running copy, a full disk, a folder the player may not
// write, and a log of more than a thousand games.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "journey.h"
#include "pty_session.h"
#include "rules/rules.h"
#include "screen_model.h"
#include "support/board_fixture.h"
#include "support/child_process.h"

namespace fs = std::filesystem;

namespace {

// The line the result screen shows for a file that could not be written.
std::string notRecorded(const std::string& reason) {
    return onWire("Could not record this game: " + reason + "\n");
}

const std::string RECORDED_PROMPT = onWire("Press any key to return to menu...\n");

// The result line then straight to the prompt: nothing failed.
bool recordedQuietly(const std::string& result) {
    return result.size() > RECORDED_PROMPT.size() + 3 &&
           result.compare(result.size() - RECORDED_PROMPT.size() - 3, 3, "!\r\n") == 0;
}

const std::string WAITING_TO_RECORD = "Waiting for another window to finish recording its game...";

// The session's folder opened for its lock, as another window takes it; -1
// when it cannot be opened.
int openFolder(const PtySession& session) {
    return open(session.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

void leaveResult(PtySession& session) {
    session.send(" ");
    session.readUntil(menuDrawn());
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// Folders in place of the three files: the program says what it could not
// write, waits where it says so, and goes on.
TEST(E2eRecords, FilesThatCannotBeWrittenAreNamedOnScreen) {
    PtySession session;
    session.readUntil(menuDrawn());
    for (const char* name : {"saved_game.txt", "game_history.txt", "stats.txt"}) {
        fs::create_directory(session.dir + "/" + name);
    }
    startTwoPlayerGame(session, "Ann", "Bob", 4, false);
    answerQuit(session, true);
    session.readUntil(
        onWire("Could not save the game: saved_game.txt: not a regular file\n"
               "Press any key to continue...\n"));
    // The key is taken by that wait: at the menu, 's' would select "Load Game".
    session.send("s");
    session.readUntil(menuDrawn());

    const std::string result = finishGame(session, "Ann", "Bob");
    const std::string failures = notRecorded("game_history.txt: not a regular file") +
                                 notRecorded("stats.txt: not a regular file") + RECORDED_PROMPT;
    ASSERT_GE(result.size(), failures.size());
    EXPECT_EQ(result.substr(result.size() - failures.size()), failures);
    EXPECT_EQ(result[result.size() - failures.size() - 3], '!') << "not after the winner line";
    leaveResult(session);

    openEntry(session, 4);  // the leaderboard of a table that cannot be read: empty
    const std::string board = session.readUntil("Press any key to return...");
    EXPECT_NE(board.find(onWire(std::string(68, '-') + "\n\nPress")), std::string::npos);
    session.send(" ");
    session.readUntil(menuDrawn());
    openEntry(session, 3);
    session.readUntil(onWire("No game history found.\n"));
}

// Two copies playing at once over the same files (the second reaches them
// through links of its own), a line added by hand and the table deleted while
// they run: each finished game counts into the file as it is.
TEST(E2eRecords, TwoCopiesLoseNoGameAndHandEditsStay) {
    PtySession first;
    PtySession second;
    first.readUntil(menuDrawn());
    second.readUntil(menuDrawn());
    for (const char* name : {"game_history.txt", "stats.txt"}) {
        fs::create_symlink(first.dir + "/" + name, second.dir + "/" + name);
    }
    EXPECT_TRUE(recordedQuietly(finishGame(first, "Ann", "Bob")));
    leaveResult(first);
    std::ofstream(first.dir + "/stats.txt", std::ios::app) << "Zed 1 0 0 0 1\n";
    EXPECT_TRUE(recordedQuietly(finishGame(second, "Cid", "Dee")));
    leaveResult(second);

    const std::string table = first.file("stats.txt");
    for (const char* name : {"\nAnn ", "\nBob ", "\nZed 1 0 0 0 1\n", "\nCid ", "\nDee "}) {
        EXPECT_NE(("\n" + table).find(name), std::string::npos) << name << " lost: " << table;
    }
    EXPECT_EQ(count(first.file("game_history.txt"), "------------------------\n"), 2);
    EXPECT_TRUE(fs::is_symlink(second.dir + "/stats.txt"));

    fs::remove(first.dir + "/stats.txt");
    finishGame(first, "Eve", "Fay");
    leaveResult(first);
    EXPECT_EQ(count(first.file("stats.txt"), "\n"), 2);
    EXPECT_EQ(first.file("stats.txt").find("Ann"), std::string::npos);
}

// The lock on the folder lasts until the table is replaced: a copy held just
// before that rename, its record appended, still keeps every other copy out.
TEST(E2eRecords, TheFolderStaysLockedUntilTheTableIsReplaced) {
    if (!PRELOAD_APPLIES) GTEST_SKIP() << NO_PRELOAD;
    SessionOptions options;
    options.preload = STOP_AT_RENAME;
    PtySession session(30, 80, options);
    session.readUntil(menuDrawn());
    playQuickGame(session, "Ann", "Bob");
    const int held = session.nextStatus();
    ASSERT_TRUE(WIFSTOPPED(held)) << held;
    EXPECT_NE(session.file("game_history.txt").find("Winner: "), std::string::npos);
    const int folder = openFolder(session);
    ASSERT_GE(folder, 0);
    EXPECT_NE(flock(folder, LOCK_EX | LOCK_NB), 0) << "the table is replaced without the lock";
    close(folder);

    kill(session.game, SIGCONT);
    session.readUntil(RECORDED_PROMPT);
    EXPECT_NE(session.file("stats.txt").find("Ann "), std::string::npos);
    leaveResult(session);
}

// The final board and the result are on screen before the game's first
// fsync returns: on a slow disk the player sees how the game ended while it
// is recorded, not a screen frozen on the last move.
TEST(E2eRecords, TheResultIsOnScreenBeforeTheDiskIsTouched) {
    if (!PRELOAD_APPLIES) GTEST_SKIP() << NO_PRELOAD;
    SessionOptions options;
    options.preload = STOP_AT_FSYNC;
    PtySession session(30, 80, options);
    session.readUntil(menuDrawn());
    playQuickGame(session, "Ann", "Bob");
    const int held = session.nextStatus();
    ASSERT_TRUE(WIFSTOPPED(held)) << held;
    session.readUntil(onWire("Game Over!\nBlack "));
    EXPECT_EQ(session.output.find(RECORDED_PROMPT), std::string::npos);
    kill(session.game, SIGCONT);
    session.readUntil(RECORDED_PROMPT);
    leaveResult(session);
}

// The first row of `screen` that holds `text`; -1 when none does.
int rowHolding(const ScreenModel& screen, const std::string& text) {
    for (int row = 0; row < screen.height; ++row) {
        if (screen.row(row).find(text) != std::string::npos) return row;
    }
    return -1;
}

// A game that ends while another window records its own waits for it, says
// so on the row below the result, and once the other is done records the
// game and shows its result screen as it always does, the line gone.
TEST(E2eRecords, AGameEndingWhileAnotherRecordsWaitsAndSaysSo) {
    PtySession session(30, 80);
    ScreenModel screen(30, 80);
    session.readUntil(menuDrawn());
    const int folder = openFolder(session);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(flock(folder, LOCK_EX), 0);
    playQuickGame(session, "Ann", "Bob");
    // The result is out at once, a second before the line that says why
    // nothing more happens.
    session.readUntil("Game Over!");
    EXPECT_EQ(session.output.find(WAITING_TO_RECORD), std::string::npos);
    session.readUntil(WAITING_TO_RECORD);
    screen.update(session);
    const int status = rowHolding(screen, "Game Over!");
    ASSERT_GE(status, 0);
    EXPECT_EQ(screen.row(status + 3), WAITING_TO_RECORD);
    EXPECT_FALSE(session.hasFile("stats.txt"));
    EXPECT_EQ(session.file("game_history.txt"), "");

    flock(folder, LOCK_UN);
    close(folder);
    session.readUntil(RECORDED_PROMPT);
    screen.update(session);
    EXPECT_EQ(screen.row(status + 3), "Press any key to return to menu...");
    EXPECT_EQ(rowHolding(screen, "Waiting"), -1);
    EXPECT_NE(session.file("stats.txt").find("Ann "), std::string::npos);
    leaveResult(session);
}

// A folder whose files are the player's links to another window's: the
// game that ends there waits for the lock on the folder the links lead to,
// not only on its own, so two windows never rewrite one table at once.
TEST(E2eRecords, AGameInAFolderOfLinksWaitsForTheFolderTheyLeadTo) {
    PtySession other;
    PtySession session;
    other.readUntil(menuDrawn());
    session.readUntil(menuDrawn());
    for (const char* name : {"game_history.txt", "stats.txt"}) {
        fs::create_symlink(other.dir + "/" + name, session.dir + "/" + name);
    }
    const int folder = openFolder(other);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(flock(folder, LOCK_EX), 0);
    playQuickGame(session, "Ann", "Bob");
    session.readUntil(WAITING_TO_RECORD);
    EXPECT_FALSE(other.hasFile("stats.txt"));
    flock(folder, LOCK_UN);
    close(folder);
    session.readUntil(RECORDED_PROMPT);
    EXPECT_NE(other.file("stats.txt").find("Ann "), std::string::npos);
    EXPECT_NE(other.file("game_history.txt").find("Winner: "), std::string::npos);
    leaveResult(session);
}

// A key typed while a finished game waits for the lock is dropped once the
// game is recorded: the result and its prompt stay until a key pressed after
// them. (Kept, the space would dismiss the result at once, and the "w" sent
// after the prompt would move the menu's choice up to Exit, which Enter would
// take; dropped, the "w" dismisses the result and Enter opens New Game.)
TEST(E2eRecords, AKeyTypedWhileWaitingForTheLockIsDropped) {
    PtySession session(30, 80);
    session.readUntil(menuDrawn());
    const int folder = openFolder(session);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(flock(folder, LOCK_EX), 0);
    playQuickGame(session, "Ann", "Bob");
    session.readUntil(WAITING_TO_RECORD);
    session.send(" ");
    flock(folder, LOCK_UN);
    close(folder);
    session.readUntil(RECORDED_PROMPT);
    session.send("w");
    session.readUntil(menuDrawn());
    session.send(ENTER);
    session.readUntil(onWire("3. Back\n"));
}

// Started with SIGALRM blocked (a parent's mask), the game still cuts its
// wait for the lock after a second and says why nothing happens.
TEST(E2eRecords, AnInheritedMaskDoesNotHideTheWaitingLine) {
    SessionOptions options;
    options.blockedSignal = SIGALRM;
    PtySession session(30, 80, options);
    session.readUntil(menuDrawn());
    const int folder = openFolder(session);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(flock(folder, LOCK_EX), 0);
    playQuickGame(session, "Ann", "Bob");
    session.readUntil(WAITING_TO_RECORD);
    flock(folder, LOCK_UN);
    close(folder);
    session.readUntil(RECORDED_PROMPT);
    leaveResult(session);
}

// Where the folder cannot be locked (a file system without flock for
// folders), the log's lock stands in: the game waits for another window that
// holds it, as it would for the folder's.
TEST(E2eRecords, WhereTheFolderCannotBeLockedTheLogsLockStandsIn) {
    if (!PRELOAD_APPLIES) GTEST_SKIP() << NO_PRELOAD;
    SessionOptions options;
    options.preload = NO_FOLDER_LOCKS;
    options.files = {{"game_history.txt", ""}};
    PtySession session(30, 80, options);
    session.readUntil(menuDrawn());
    const int log = open((session.dir + "/game_history.txt").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(log, 0);
    ASSERT_EQ(flock(log, LOCK_EX), 0);
    playQuickGame(session, "Ann", "Bob");
    session.readUntil(WAITING_TO_RECORD);
    EXPECT_FALSE(session.hasFile("stats.txt"));
    flock(log, LOCK_UN);
    close(log);
    session.readUntil(RECORDED_PROMPT);
    EXPECT_NE(session.file("stats.txt").find("Ann "), std::string::npos);
    EXPECT_NE(session.file("game_history.txt").find("Winner: "), std::string::npos);
    leaveResult(session);
}

// Ctrl-C while the game waits for the lock ends it there, as anywhere, with
// the terminal restored and nothing written.
TEST(E2eRecords, CtrlCWhileWaitingForTheLockEndsTheGame) {
    PtySession session(30, 80);
    session.readUntil(menuDrawn());
    const int folder = openFolder(session);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(flock(folder, LOCK_EX), 0);
    playQuickGame(session, "Ann", "Bob");
    session.readUntil(WAITING_TO_RECORD);
    session.send("\x03");
    const int status = session.waitForEnd();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    EXPECT_TRUE(sameModes(session.modes(), session.initial));
    EXPECT_FALSE(session.hasFile("stats.txt"));
    EXPECT_EQ(session.file("game_history.txt"), "");
    close(folder);
}

// A disk that fills during the record: the screen says so, and the log keeps
// no torn record for the next game to glue onto.
TEST(E2eRecords, AFullDiskIsToldAndTearsNoRecord) {
    EXPECT_TRUE(inChild(
        [] {
            limitFileSize(60);  // the game's record is longer; its table line is not
            // The program meets the limit as a player's shell would set it,
            // with the signal's default action, which kills a writer.
            std::signal(SIGXFSZ, SIG_DFL);
            PtySession session;
            session.readUntil(menuDrawn());
            const std::string result = finishGame(session, "Ann", "Bob");
            EXPECT_NE(result.find(notRecorded("game_history.txt: File too large")),
                      std::string::npos)
                << result;
            EXPECT_EQ(session.file("game_history.txt"), "");
            EXPECT_NE(session.file("stats.txt").find("Ann"), std::string::npos);
        },
        false));
}

// As an ordinary user in a folder that user may not write: the save is
// refused aloud, and no saved game appears. The folder is made before root is
// dropped, since the temporary folder may be one only root may write.
TEST(E2eRecords, ASaveIntoAReadOnlyFolderIsRefusedAloud) {
    std::string dir = (std::filesystem::temp_directory_path() / "karvane-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr) << dir << ": " << std::strerror(errno);
    handOver(dir);
    EXPECT_TRUE(inChild([&dir] {
        SessionOptions options;
        options.sharedDir = dir;
        PtySession session(30, 80, options);
        session.readUntil(menuDrawn());
        ASSERT_EQ(chmod(session.dir.c_str(), 0555), 0);
        startTwoPlayerGame(session, "Ann", "Bob", 4, false);
        answerQuit(session, true);
        session.readUntil(
            onWire("Could not save the game: saved_game.txt: Permission denied\n"
                   "Press any key to continue...\n"));
        session.send(" ");
        session.readUntil(menuDrawn());
        chmod(session.dir.c_str(), 0755);
        EXPECT_FALSE(session.hasFile("saved_game.txt"));
    }));
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

// After a log of 1005 games, a new game is the first the viewer shows.
TEST(E2eRecords, TheNewestGameLeadsALogOfOverAThousand) {
    PtySession session(40, 80);  // tall enough for five records a page
    session.readUntil(menuDrawn());
    {
        std::ofstream log(session.dir + "/game_history.txt");
        for (int n = 1; n <= 1005; ++n) {
            log << "Date: Mon Jan  1 00:00:00 2024\nPlayer 1: P" << n
                << " | Score: 40\nPlayer 2: Q | Score: 24\nWinner: P" << n
                << "\n------------------------\n";
        }
    }
    finishGame(session, "Ann", "Bob");
    leaveResult(session);
    openEntry(session, 3);
    const std::string page = session.readUntil(onWire("← Prev | → Next | Q Back\n"));
    EXPECT_NE(page.find(onWire("Total Records: 1000\nPage 1 / 200\n\n")), std::string::npos);
    const std::size_t newest = page.find("Player 1: Ann");
    EXPECT_NE(newest, std::string::npos);
    EXPECT_LT(newest, page.find("Player 1: P1005 "));
    session.send("q");
    session.readUntil(menuDrawn());
}

}  // namespace
