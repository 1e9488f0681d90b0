// The three files in a folder that cannot be trusted: things that are not
// files, links of the player's own and of someone else, names planted where
// a temporary could go, permissions, a full disk and a second copy of the
// program.
#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "records/history.h"
#include "records/recording.h"
#include "records/saved_game.h"
#include "records/statistics.h"
#include "rules/rules.h"
#include "support/board_fixture.h"
#include "support/child_process.h"
#include "support/expected_bytes.h"
#include "support/history_log.h"
#ifdef KARVANE_READ_FAULTS
#include "support/read_faults.h"
#endif
#include "support/scripted_terminal.h"
#include "support/statistics_file.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

Game annAgainstBob() {
    Game game;
    initializeGame(game, GameConfig{4, false}, person("Ann"), person("Bob"));
    return game;
}

// One of the three files: its name, a read that tells whether anything was
// read, a write that gives its reason, and text that a read would take.
struct GameFile {
    const char* name;
    std::function<bool()> read;
    std::function<std::string()> write;
    std::string sample;
};

// The reason a finished game gives for the log, "" when it was recorded there.
std::string historyFailure(const Game& game, int blackCount, int whiteCount) {
    for (const std::string& reason : recordFinishedGame(game, blackCount, whiteCount)) {
        if (reason.rfind(HISTORY_FILE, 0) == 0) return reason;
    }
    return "";
}

std::vector<GameFile> gameFiles() {
    return {
        {SAVED_GAME_FILE,
         [] {
             Game game{};
             return loadSavedGame(game);
         },
         [] { return saveCurrentGame(annAgainstBob()); },
         "4\n0\n0\nEve\n0\nMal\n0\n    \n WB \n BW \n    \n"},
        {HISTORY_FILE,
         [] {
             ScriptedTerminal term;
             term.keys({'q'});
             gameHistory();
             return term.output() != CLEAR + "No game history found.\n";
         },
         [] { return historyFailure(annAgainstBob(), 10, 6); },
         "Date: x\nPlayer 1: Eve | Score: 9\nPlayer 2: Mal | Score: 7\nWinner: Eve\n"
         "------------------------\n"},
        {STATS_FILE,
         [] {
             std::string reason;
             return readStatistics(reason) && playerCount > 0;
         },
         [] { return updateStatistics(annAgainstBob(), 10, 6); }, "Eve 9 1 0 0 1\n"},
    };
}

// The names in the working folder.
std::set<std::string> namesHere() {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// `others`, the file itself, and the statistics when the write was a
// finished game's, which counts the game there whatever the log's fate.
std::set<std::string> expectedNames(const GameFile& file, std::set<std::string> others) {
    others.insert(file.name);
    if (file.name == std::string(HISTORY_FILE)) others.insert(STATS_FILE);
    return others;
}

std::string notRegular(const char* name) {
    return std::string(name) + ": not a regular file";
}

// A directory, a FIFO and a device (through a link of the player's own) in
// place of each file: nothing is read, nothing hangs, every write is refused
// with its reason, and the thing stays what it was.
TEST(HostileFolder, WhatIsNotARegularFileIsNeitherReadNorWritten) {
    using Make = std::function<void(const char*)>;
    const std::pair<const char*, Make> kinds[] = {
        {"directory", [](const char* name) { fs::create_directory(name); }},
        {"fifo", [](const char* name) { ASSERT_EQ(mkfifo(name, 0666), 0); }},
        {"device", [](const char* name) { fs::create_symlink("/dev/zero", name); }},
    };
    for (const auto& [kind, make] : kinds) {
        for (const GameFile& file : gameFiles()) {
            SCOPED_TRACE(std::string(kind) + " as " + file.name);
            TempDir dir;
            make(file.name);
            const fs::file_type type = fs::status(file.name).type();
            EXPECT_FALSE(file.read());
            EXPECT_EQ(file.write(), notRegular(file.name));
            EXPECT_EQ(fs::status(file.name).type(), type);
            EXPECT_EQ(namesHere(), expectedNames(file, {}));
        }
    }
}

// A link of the player's own is read through, and written at its target: a
// file replaced there, the log appended there, and the link stays.
TEST(HostileFolder, ALinkOfThePlayersOwnIsFollowed) {
    for (const GameFile& file : gameFiles()) {
        SCOPED_TRACE(file.name);
        TempDir dir;
        fs::create_directory("keep");
        writeFile("keep/target", file.sample);
        fs::create_symlink("keep/target", file.name);
        EXPECT_TRUE(file.read());
        EXPECT_EQ(file.write(), "");
        EXPECT_TRUE(fs::is_symlink(file.name));
        const std::string written = readFile("keep/target");
        EXPECT_NE(written, file.sample);
        EXPECT_NE(written.find("Ann"), std::string::npos) << written;
        EXPECT_EQ(std::distance(fs::directory_iterator("keep"), fs::directory_iterator()), 1);
    }
}

// A relative link is read from the folder it stands in: stats.txt leads to
// keep/link, which leads to "target", the file beside it in keep, not the
// one of that name in the working folder.
TEST(HostileFolder, ARelativeLinkInAFolderLeadsFromThatFolder) {
    for (const GameFile& file : gameFiles()) {
        SCOPED_TRACE(file.name);
        TempDir dir;
        fs::create_directory("keep");
        writeFile("keep/target", file.sample);
        writeFile("target", "decoy\n");
        fs::create_symlink("target", "keep/link");
        fs::create_symlink("keep/link", file.name);
        EXPECT_TRUE(file.read());
        EXPECT_EQ(file.write(), "");
        EXPECT_NE(readFile("keep/target").find("Ann"), std::string::npos);
        EXPECT_EQ(readFile("target"), "decoy\n");
        EXPECT_TRUE(fs::is_symlink("keep/link"));
    }
}

#if defined(__linux__) && defined(KARVANE_READ_FAULTS)
// A file swapped for a FIFO between the check of its name and its open is
// found out on the descriptor opened: the table is not read as empty, and no
// record is written into the FIFO, where it would be lost.
TEST(HostileFolder, AFileSwappedAfterItsCheckIsCheckedOnItsDescriptor) {
    TempDir dir;
    writeFile(STATS_FILE, "Ann 40 1 0 0 1\n");
    writeFile(HISTORY_FILE, "");
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    {
        const SwappedOpen swap(STATS_FILE, "fifo");
        std::string reason;
        EXPECT_FALSE(readStatistics(reason));
        EXPECT_EQ(reason, notRegular(STATS_FILE));
    }
    const SwappedOpen swap(HISTORY_FILE, "fifo");
    EXPECT_EQ(historyFailure(annAgainstBob(), 10, 6), notRegular(HISTORY_FILE));
}
#endif

// Links that lead back to each other are given up on after a few hops: the
// file is neither read nor written, and the write is refused with its reason.
TEST(HostileFolder, ALoopOfLinksIsNeitherReadNorWritten) {
    for (const GameFile& file : gameFiles()) {
        SCOPED_TRACE(file.name);
        TempDir dir;
        fs::create_symlink("loop", file.name);
        fs::create_symlink(file.name, "loop");
        EXPECT_FALSE(file.read());
        EXPECT_EQ(file.write(), std::string(file.name) + ": " + std::strerror(ELOOP));
        EXPECT_TRUE(fs::is_symlink(file.name));
        EXPECT_TRUE(fs::is_symlink("loop"));
        EXPECT_EQ(namesHere(), expectedNames(file, {"loop"}));
    }
}

// A link planted by another user (as stats.txt -> ~/.bashrc in a shared
// folder) is not followed: the file it aims at is neither read nor written.
TEST(HostileFolder, ALinkOfSomeoneElseIsNotFollowed) {
    if (!runningAsRoot()) GTEST_SKIP() << "only root can give a link to another user";
    for (const GameFile& file : gameFiles()) {
        SCOPED_TRACE(file.name);
        TempDir dir;
        writeFile("victim", file.sample);
        fs::create_symlink("victim", file.name);
        ASSERT_EQ(lchown(file.name, OTHER_UID, OTHER_GID), 0);
        EXPECT_FALSE(file.read());
        EXPECT_EQ(file.write(), notRegular(file.name));
        EXPECT_EQ(readFile("victim"), file.sample);
        EXPECT_TRUE(fs::is_symlink(file.name));
    }
}

// Links at the names a temporary used to take (the file's name, the process
// id, ".tmp") and a folder at another: the save goes through and none of them
// is touched.
TEST(HostileFolder, NamesPlantedForTheTemporaryAreLeftAlone) {
    for (const GameFile& file : gameFiles()) {
        SCOPED_TRACE(file.name);
        TempDir dir;
        writeFile("victim", "victim\n");
        fs::create_symlink("victim", temporaryFileFor(file.name));
        fs::create_symlink("victim", std::string(file.name) + ".tmp");
        fs::create_directory(std::string(file.name) + ".XXXXXX");
        EXPECT_EQ(file.write(), "");
        EXPECT_NE(readFile(file.name).find("Ann"), std::string::npos);
        EXPECT_EQ(readFile("victim"), "victim\n");
        EXPECT_EQ(namesHere(), expectedNames(file, {"victim", temporaryFileFor(file.name),
                                                    std::string(file.name) + ".tmp",
                                                    std::string(file.name) + ".XXXXXX"}));
    }
}

mode_t modeOf(const char* name) {
    struct stat info {};
    EXPECT_EQ(stat(name, &info), 0);
    return info.st_mode & 07777;
}

// A replaced file keeps its mode; a new one gets what any new file gets, not
// a temporary's 0600.
TEST(HostileFolder, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
    struct Case {
        mode_t existing;  // 0: no file yet
        mode_t mask;
        mode_t expected;
    };
    const Case cases[] = {{0, 022, 0644}, {0, 027, 0640}, {0604, 022, 0604}, {0660, 077, 0660}};
    for (const char* name : {SAVED_GAME_FILE, STATS_FILE}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(c.existing));
            TempDir dir;
            if (c.existing != 0) {
                writeFile(name, "");
                fs::permissions(name, static_cast<fs::perms>(c.existing));
            }
            const mode_t previous = umask(c.mask);
            const std::string reason = name == std::string(SAVED_GAME_FILE)
                                           ? saveCurrentGame(annAgainstBob())
                                           : updateStatistics(annAgainstBob(), 10, 6);
            umask(previous);
            EXPECT_EQ(reason, "");
            EXPECT_EQ(modeOf(name), c.expected);
        }
    }
}

// As an ordinary user: what the player may not read is left exactly as it
// is, and the reason says so (read-only files: shared_folder_test). A saved
// game that cannot be read is still
// replaced by a save the player asks for: it was never read, so nothing of it
// is lost that was not lost already.
TEST(HostileFolder, WhatThePlayerMayNotTouchIsLeftAsItIs) {
    struct Case {
        const char* what;
        const char* name;
        mode_t mode;
        bool readable;
        bool writable;
    };
    const Case cases[] = {
        {"stats.txt unreadable", STATS_FILE, 0200, false, false},
        {"saved_game.txt unreadable", SAVED_GAME_FILE, 0200, false, true},
        {"game_history.txt unreadable", HISTORY_FILE, 0200, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        handOver(dir.path);
        for (const GameFile& file : gameFiles()) {
            if (file.name != std::string(c.name)) continue;
            writeFile(file.name, file.sample);
            handOver(file.name);
            fs::permissions(file.name, static_cast<fs::perms>(c.mode));
            EXPECT_TRUE(inChild([&] {
                EXPECT_EQ(file.read(), c.readable);
                EXPECT_EQ(file.write(),
                          c.writable ? "" : std::string(c.name) + ": Permission denied");
            }));
            EXPECT_EQ(modeOf(file.name), c.mode);
            // Readable again for the test itself, when it is not root.
            fs::permissions(file.name, fs::perms::owner_read, fs::perm_options::add);
            EXPECT_EQ(readFile(file.name) == file.sample, !c.writable);
        }
    }
}

// A folder the player may write but not list (0333) cannot be locked itself:
// the log stands in, opened for appending or else for reading, and the rename
// that cannot be synced there is no failure. Where no lock can be had at all
// (a folder in the log's place, or no log yet for a save), the table is not
// rewritten and the save not made, and the player is told why. A save before
// there is any log has nothing to take turns on, and is made as it would be
// where no folder can be locked (on Windows).
TEST(HostileFolder, AFolderThatCannotBeListedIsLockedOnItsLogOrLeftAlone) {
    const std::string noLock = ": no lock could be taken (Permission denied)";
    struct Case {
        const char* what;
        const char* log;  // "" none, "file", "read-only", "folder"
        std::vector<std::string> recorded;
        std::string saved;
    };
    const Case cases[] = {
        {"a log", "file", {}, ""},
        {"a log it may only read", "read-only", {"game_history.txt: Permission denied"}, ""},
        {"a folder in the log's place",
         "folder",
         {"game_history.txt: not a regular file", STATS_FILE + noLock},
         SAVED_GAME_FILE + noLock},
        {"no log yet", "", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string log = c.log;
        if (log == "folder") fs::create_directory(HISTORY_FILE);
        if (log == "file" || log == "read-only") writeFile(HISTORY_FILE, "");
        if (!log.empty()) handOver(HISTORY_FILE);
        if (log == "read-only") fs::permissions(HISTORY_FILE, static_cast<fs::perms>(0444));
        handOver(dir.path);
        fs::permissions(dir.path, static_cast<fs::perms>(0333));
        EXPECT_TRUE(inChild([&c] {
            EXPECT_EQ(saveCurrentGame(annAgainstBob()), c.saved);
            EXPECT_EQ(recordFinishedGame(annAgainstBob(), 10, 6), c.recorded);
        }));
        fs::permissions(dir.path, static_cast<fs::perms>(0755));
        EXPECT_EQ(fileExists(SAVED_GAME_FILE), c.saved.empty());
        const bool counted = log != "folder";
        EXPECT_EQ(readFile(STATS_FILE), counted ? "Ann 10 1 0 0 1\nBob 6 0 1 0 1\n" : "");
    }
}

// A log the player may not write still lets the game into the statistics.
TEST(HostileFolder, AnUnwritableLogStillLetsTheGameBeCounted) {
    TempDir dir;
    fs::create_directory(HISTORY_FILE);
    EXPECT_EQ(recordFinishedGame(annAgainstBob(), 10, 6),
              std::vector<std::string>{notRegular(HISTORY_FILE)});
    EXPECT_EQ(readFile(STATS_FILE), "Ann 10 1 0 0 1\nBob 6 0 1 0 1\n");
}

// A disk that fills part-way through a record: the log is cut back to what it
// was, so the next record does not glue onto a torn one.
TEST(HostileFolder, ARecordIsWholeOrAbsent) {
    TempDir dir;
    const std::string old = historyRecord(annAgainstBob(), 10, 6);
    writeFile(HISTORY_FILE, old);
    EXPECT_TRUE(inChild(
        [&] {
            limitFileSize(old.size() + 40);
            EXPECT_EQ(historyFailure(annAgainstBob(), 9, 7), "game_history.txt: File too large");
        },
        false));
    EXPECT_EQ(readFile(HISTORY_FILE), old);
    EXPECT_EQ(historyFailure(annAgainstBob(), 9, 7), "");
    EXPECT_EQ(withoutDates(readFile(HISTORY_FILE)),
              withoutDates(old + historyRecord(annAgainstBob(), 9, 7)));
}

// A child running `body` with its standard output on a pipe, as an ordinary
// user when the tests run as root.
struct Watched {
    pid_t pid = -1;
    int output = -1;
};

Watched startWatched(const std::function<void()>& body) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(ends[1], STDOUT_FILENO);
        close(ends[0]);
        if (runningAsRoot() &&
            (setgroups(0, nullptr) != 0 || setgid(OTHER_GID) != 0 || setuid(OTHER_UID) != 0)) {
            _exit(2);
        }
        body();
        std::fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    close(ends[1]);
    return {pid, ends[0]};
}

// What the child writes, read until it holds `text` or the child's output
// ends.
std::string outputUntil(const Watched& child, const std::string& text) {
    std::string seen;
    char chunk[256];
    ssize_t got = 0;
    while (seen.find(text) == std::string::npos &&
           (got = read(child.output, chunk, sizeof chunk)) > 0) {
        seen.append(chunk, static_cast<std::size_t>(got));
    }
    return seen;
}

// Whether the child ended without a failure; what it still writes is read to
// its end first.
bool endedWell(const Watched& child) {
    char chunk[256];
    while (read(child.output, chunk, sizeof chunk) > 0) {
    }
    close(child.output);
    int status = 0;
    while (waitpid(child.pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// In a folder the player may not read (0333), the lock is the log's, on a
// descriptor opened for reading where it cannot be opened for appending: a
// copy waits for another that holds it there, as it does for the folder's
// lock (shared_folder_test), and then works on the files as the other left
// them.
TEST(HostileFolder, WhereTheFolderCannotBeReadTheLogIsLocked) {
    struct Case {
        const char* what;
        bool saving;
        bool readOnlyLog;
    };
    for (const Case& c : {Case{"recording", false, false}, Case{"saving", true, false},
                          Case{"recording beside a read-only log", false, true}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeFile(HISTORY_FILE, "");
        handOver(dir.path);
        handOver(HISTORY_FILE);
        if (c.readOnlyLog) fs::permissions(HISTORY_FILE, static_cast<fs::perms>(0444));
        fs::permissions(dir.path, static_cast<fs::perms>(0333));
        const int held = open(HISTORY_FILE, O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(flock(held, LOCK_EX), 0);
        const Watched child = startWatched([&] {
            if (c.saving) {
                EXPECT_EQ(saveCurrentGame(annAgainstBob()), "");
            } else {
                const std::vector<std::string> failures =
                    c.readOnlyLog ? std::vector<std::string>{"game_history.txt: Permission denied"}
                                  : std::vector<std::string>{};
                EXPECT_EQ(recordFinishedGame(annAgainstBob(), 10, 6), failures);
            }
        });
        const std::string line = c.saving
                                     ? "Waiting for another window to finish with the saved game..."
                                     : "Waiting for another window to finish recording its game...";
        EXPECT_EQ(outputUntil(child, line), line);
        EXPECT_EQ(readFile(HISTORY_FILE), "");
        EXPECT_FALSE(fileExists(c.saving ? SAVED_GAME_FILE : STATS_FILE))
            << "done without the lock";
        writeFile(STATS_FILE, "Zed 1 0 0 0 1\n");
        handOver(STATS_FILE);
        flock(held, LOCK_UN);
        close(held);
        EXPECT_TRUE(endedWell(child));
        fs::permissions(dir.path, static_cast<fs::perms>(0755));
        if (c.saving) {
            EXPECT_NE(readFile(SAVED_GAME_FILE).find("Ann"), std::string::npos);
        } else {
            EXPECT_EQ(readFile(STATS_FILE), "Zed 1 0 0 0 1\nAnn 10 1 0 0 1\nBob 6 0 1 0 1\n");
        }
    }
}

// Files that are the player's own links into a folder shared with another
// window's: the lock covers the folder they lead to, so a copy waits for the
// window that holds it there; where that folder cannot be read (0333), the
// files the links lead to are locked in its place.
TEST(HostileFolder, ALinkedFileIsLockedWhereItLeadsTo) {
    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "a folder it may read" : "a folder it may not read");
        TempDir dir;
        fs::create_directory("shared");
        writeFile("shared/game_history.txt", "");
        writeFile("shared/stats.txt", "Zed 1 0 0 0 1\n");
        for (const char* name : {HISTORY_FILE, STATS_FILE}) {
            fs::create_symlink(std::string("shared/") + name, name);
            if (runningAsRoot()) {
                ASSERT_EQ(lchown(name, OTHER_UID, OTHER_GID), 0);
            }
            handOver(std::string("shared/") + name);
        }
        handOver(dir.path);
        handOver("shared");
        if (!readable) fs::permissions("shared", static_cast<fs::perms>(0333));
        const int held = open(readable ? "shared" : "shared/stats.txt", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(flock(held, LOCK_EX), 0);
        const Watched child = startWatched([] {
            EXPECT_EQ(recordFinishedGame(annAgainstBob(), 10, 6), std::vector<std::string>{});
        });
        const std::string line = "Waiting for another window to finish recording its game...";
        EXPECT_EQ(outputUntil(child, line), line);
        EXPECT_EQ(readFile("shared/game_history.txt"), "") << "recorded without the lock";
        flock(held, LOCK_UN);
        close(held);
        EXPECT_TRUE(endedWell(child));
        fs::permissions("shared", static_cast<fs::perms>(0755));
        EXPECT_EQ(readFile("shared/stats.txt"), "Zed 1 0 0 0 1\nAnn 10 1 0 0 1\nBob 6 0 1 0 1\n");
        EXPECT_TRUE(fs::is_symlink(STATS_FILE));
    }
}

}  // namespace
#endif
