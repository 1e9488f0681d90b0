// One folder shared by copies of the program and by the player's own
// programs, on every system: a copy waits for the lock another holds, and a
// file that may not be replaced is left whole, the reason told.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "records/file_access.h"
#include "records/file_system.h"
#include "records/history.h"
#include "records/recording.h"
#include "records/saved_game.h"
#include "records/statistics.h"
#include "support/board_fixture.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#ifndef _WIN32
#include <pthread.h>

#include <csignal>
#endif

namespace fs = std::filesystem;

namespace {

// Standard output caught, each flush announced, so that a test can wait for
// a line that another thread writes. Only the writing thread touches the
// buffer itself; what it flushed is read under the lock.
struct CaughtOutput : std::stringbuf {
    std::mutex mutex;
    std::condition_variable flushed;
    std::string text;

    int sync() override {
        const std::lock_guard<std::mutex> hold(mutex);
        text += str();
        str("");
        flushed.notify_all();
        return 0;
    }

    std::string waitFor(const std::string& what) {
        std::unique_lock<std::mutex> hold(mutex);
        flushed.wait(hold, [&] { return text.find(what) != std::string::npos; });
        return text;
    }
};

// The lock's one-second timer signals the process, and the signal must reach
// the thread that waits for the lock: the others hold it back.
void holdTimerSignal(bool hold) {
#ifndef _WIN32
    sigset_t timer;
    sigemptyset(&timer);
    sigaddset(&timer, SIGALRM);
    pthread_sigmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &timer, nullptr);
#else
    (void)hold;
#endif
}

// The lock as another copy holds it: the folder's, or the log's where the
// system locks no folder.
int holdTheLock() {
    int fd = NO_FILE;
    if (openFolderForLock(".", fd) != 0) {
        EXPECT_EQ(openFile(HISTORY_FILE, OpenFor::APPEND, fd), 0);
    }
    EXPECT_EQ(lockFile(fd, LockWait::NONE), 0);
    return fd;
}

// A copy that finishes a game, or saves one, while another holds the lock
// waits for it, says so after a second, erases its line once the wait is
// over, and then works on the files as the other left them. (The log is
// there: on Windows, where the lock is the log's, a save is locked only when
// there is a log.)
TEST(SharedFolder, ACopyWaitsForTheLockAndSaysSo) {
    for (const bool saving : {false, true}) {
        SCOPED_TRACE(saving ? "saving" : "recording");
        TempDir dir;
        writeFile(HISTORY_FILE, "");
        const int held = holdTheLock();
        CaughtOutput output;
        std::streambuf* const screen = std::cout.rdbuf(&output);
        std::vector<std::string> failures;
        holdTimerSignal(true);
        std::thread copy([&] {
            holdTimerSignal(false);
            failures = saving ? std::vector<std::string>{saveCurrentGame(opening(4))}
                              : recordFinishedGame(opening(4), 10, 6);
        });
        const std::string line = saving
                                     ? "Waiting for another window to finish with the saved game..."
                                     : "Waiting for another window to finish recording its game...";
        EXPECT_EQ(output.waitFor(line), line);
        EXPECT_EQ(readFile(HISTORY_FILE), "");
        EXPECT_FALSE(fileExists(saving ? SAVED_GAME_FILE : STATS_FILE)) << "done without the lock";
        writeFile(STATS_FILE, "Zed 1 0 0 0 1\n");
        unlockFile(held);
        closeFile(held);
        copy.join();
        holdTimerSignal(false);
        std::cout.flush();
        std::cout.rdbuf(screen);
        EXPECT_EQ(output.text, line + "\r\x1b[2K");
        if (saving) {
            EXPECT_EQ(failures, std::vector<std::string>{""});
            EXPECT_NE(readFile(SAVED_GAME_FILE).find("Ann"), std::string::npos);
        } else {
            EXPECT_EQ(failures, std::vector<std::string>{});
            EXPECT_EQ(readFile(STATS_FILE), "Zed 1 0 0 0 1\nAnn 10 1 0 0 1\nBob 6 0 1 0 1\n");
            EXPECT_NE(readFile(HISTORY_FILE).find("Winner: "), std::string::npos);
        }
    }
}

// A read-only file is left exactly as it is, whatever the folder would let a
// rename do, and the reason says so.
TEST(SharedFolder, AReadOnlyFileIsLeftAsItIs) {
    const std::string record =
        "Date: x\nPlayer 1: Eve | Score: 9\nPlayer 2: Mal | Score: 7\n"
        "Winner: Eve\n------------------------\n";
    struct Case {
        const char* name;
        std::string contents;
    };
    const Case cases[] = {{SAVED_GAME_FILE, "4\n0\n0\nEve\n0\nMal\n0\n"},
                          {HISTORY_FILE, record},
                          {STATS_FILE, "Eve 9 1 0 0 1\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        handOver(dir.path);
        writeFile(c.name, c.contents);
        handOver(c.name);
        fs::permissions(c.name,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        const std::string refused = failureReason(c.name, "Permission denied");
        EXPECT_TRUE(asOrdinaryUser([&] {
            if (c.name == std::string(SAVED_GAME_FILE)) {
                EXPECT_EQ(saveCurrentGame(opening(4)), refused);
                Game game{};
                EXPECT_TRUE(loadSavedGame(game));
            } else {
                const std::vector<std::string> failures = recordFinishedGame(opening(4), 10, 6);
                EXPECT_EQ(failures, std::vector<std::string>{refused});
            }
        }));
        EXPECT_EQ(readFile(c.name), c.contents);
        fs::permissions(c.name, fs::perms::owner_write, fs::perm_options::add);
    }
}

#ifdef _WIN32
// Windows refuses to replace a file that another program holds open (a copy
// reading it, an editor): the replace tries again for a second, then the save
// fails aloud, the old file whole and no temporary left.
TEST(SharedFolder, AFileHeldOpenElsewhereIsNotReplaced) {
    TempDir dir;
    writeFile(SAVED_GAME_FILE, "old\n");
    std::ifstream holder(SAVED_GAME_FILE);
    ASSERT_TRUE(holder.is_open());
    EXPECT_EQ(saveCurrentGame(opening(4)), failureReason(SAVED_GAME_FILE, "Permission denied"));
    holder.close();
    EXPECT_EQ(readFile(SAVED_GAME_FILE), "old\n");
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{SAVED_GAME_FILE});
}
#endif

}  // namespace
