// The order in which a save and a finished game reach the disk, read from
// the calls themselves: this test program's own fsync, rename, fchmod,
// fchown, ftruncate and close stand in for the C library's (the game library
// linked into it calls them), note each call, and pass it on, or fail the
// one a test names. Linux only: the descriptors are named through /proc.
#ifdef __linux__
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "records/file_system.h"
#include "records/history.h"
#include "records/record_files.h"
#include "records/recording.h"
#include "records/saved_game.h"
#include "support/board_fixture.h"
#include "support/temp_dir.h"

namespace {

std::vector<std::string>* trace = nullptr;

// A file's name, its temporary's six random characters masked.
std::string nameOf(const std::string& path) {
    std::string name = path.substr(path.rfind('/') + 1);
    const std::size_t temporary = name.find(".tmp.");
    if (temporary != std::string::npos) name = name.substr(0, temporary) + ".tmp.XXXXXX";
    return name;
}

std::string nameOfDescriptor(int fd) {
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) return "the folder";
    char path[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(link.c_str(), path, sizeof path - 1);
    return length > 0 ? nameOf(std::string(path, static_cast<std::size_t>(length))) : "?";
}

template <typename Function>
Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// A call as the trace notes it; "" while nothing is traced. The one call
// named `failing`, if any, fails with EIO (a close after closing, as NFS
// reports a late write error), and is noted with " fails".
std::string failing;

bool noted(const std::string& call) {
    if (trace == nullptr) return false;
    if (call != failing) {
        trace->push_back(call);
        return false;
    }
    trace->push_back(call + " fails");
    failing.clear();
    return true;
}

int failed() {
    errno = EIO;
    return -1;
}

}  // namespace

extern "C" int fsync(int fd) {
    static const auto next = real<int (*)(int)>("fsync");
    return noted("fsync " + nameOfDescriptor(fd)) ? failed() : next(fd);
}

// The C library names its parameters with reserved names.
// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name)
extern "C" int rename(const char* from, const char* to) noexcept {
    static const auto next = real<int (*)(const char*, const char*)>("rename");
    return noted("rename " + nameOf(from) + " " + nameOf(to)) ? failed() : next(from, to);
}

extern "C" int fchmod(int fd, mode_t mode) noexcept {
    static const auto next = real<int (*)(int, mode_t)>("fchmod");
    return noted("fchmod " + nameOfDescriptor(fd)) ? failed() : next(fd, mode);
}

extern "C" int fchown(int fd, uid_t owner, gid_t group) noexcept {
    static const auto next = real<int (*)(int, uid_t, gid_t)>("fchown");
    return noted("fchown " + nameOfDescriptor(fd)) ? failed() : next(fd, owner, group);
}

extern "C" int ftruncate(int fd, off_t length) noexcept {
    static const auto next = real<int (*)(int, off_t)>("ftruncate");
    return noted("ftruncate " + nameOfDescriptor(fd)) ? failed() : next(fd, length);
}
// NOLINTEND(readability-inconsistent-declaration-parameter-name)

// The paths of the descriptors locked, in order, while `locks` is set.
std::vector<std::string>* locks = nullptr;
// While set, every lock fails with this error, as on a file system without
// locks (ENOLCK on an NFS mount without its lock daemon).
int lockFailure = 0;

extern "C" int flock(int fd, int operation) noexcept {
    static const auto next = real<int (*)(int, int)>("flock");
    if (lockFailure != 0 && (operation & LOCK_EX) != 0) {
        errno = lockFailure;
        return -1;
    }
    if (locks != nullptr && (operation & LOCK_EX) != 0) {
        char path[4096];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t length = readlink(link.c_str(), path, sizeof path - 1);
        locks->emplace_back(path, length > 0 ? static_cast<std::size_t>(length) : 0);
    }
    return next(fd, operation);
}

// Only a close that is made to fail is noted: descriptors close everywhere.
extern "C" int close(int fd) {
    static const auto next = real<int (*)(int)>("close");
    const bool fails = trace != nullptr && !failing.empty() &&
                       failing == "close " + nameOfDescriptor(fd) && noted(failing);
    const int result = next(fd);
    return fails ? failed() : result;
}

namespace {

std::vector<std::string> traced(void (*body)(), const std::string& failingCall = "") {
    std::vector<std::string> calls;
    failing = failingCall;
    trace = &calls;
    body();
    trace = nullptr;
    failing.clear();
    return calls;
}

const std::string RECORD = "Date: x\nPlayer 1: A | Score: 9\nPlayer 2: B | Score: 7\nWinner: A\n" +
                           std::string(HISTORY_SEPARATOR) + "\n";

// A replaced file is given its mode (and, where it differs, its owner) and
// synced in its temporary before the rename, so a power cut after it finds
// the new file whole and the player's, not a temporary's 0600 of whoever ran
// the game; the folder is synced after, so the rename itself survives one.
TEST(SyncOrder, ASaveOwnsAndSyncsItsTemporaryThenTheFolder) {
    TempDir dir;
    writeFile(SAVED_GAME_FILE, "");
    std::vector<std::string> expected = {
        "fchmod saved_game.txt.tmp.XXXXXX", "fsync saved_game.txt.tmp.XXXXXX",
        "rename saved_game.txt.tmp.XXXXXX saved_game.txt", "fsync the folder"};
    if (geteuid() == 0) {
        ASSERT_EQ(chown(SAVED_GAME_FILE, 65534, 65534), 0);
        expected.insert(expected.begin(), "fchown saved_game.txt.tmp.XXXXXX");
    }
    EXPECT_EQ(traced([] { EXPECT_EQ(saveCurrentGame(opening(4)), ""); }), expected);
}

// The new table reaches the disk before the record is appended, and the
// record before the table is renamed into place: a power cut never leaves the
// table counting a game the log lost. A new log's folder is synced once the
// record is in it.
TEST(SyncOrder, AFinishedGameSyncsTheTableThenTheLogThenTheFolder) {
    for (const bool logThere : {true, false}) {
        SCOPED_TRACE(logThere ? "a log" : "no log yet");
        TempDir dir;
        if (logThere) writeFile(HISTORY_FILE, RECORD);
        std::vector<std::string> expected = {
            "fchmod stats.txt.tmp.XXXXXX", "fsync stats.txt.tmp.XXXXXX", "fsync game_history.txt",
            "rename stats.txt.tmp.XXXXXX stats.txt", "fsync the folder"};
        if (!logThere) expected.insert(expected.begin() + 3, "fsync the folder");
        EXPECT_EQ(traced([] { EXPECT_TRUE(recordFinishedGame(opening(4), 10, 6).empty()); }),
                  expected);
    }
}

// A new log's folder is synced whatever becomes of the table: the game is in
// the log, and no failure was told for it.
TEST(SyncOrder, ANewLogsFolderIsSyncedWhenTheTableCannotBeWritten) {
    TempDir dir;
    std::filesystem::create_directory(STATS_FILE);
    EXPECT_EQ(traced([] {
                  EXPECT_EQ(recordFinishedGame(opening(4), 10, 6),
                            std::vector<std::string>{"stats.txt: not a regular file"});
              }),
              (std::vector<std::string>{"fsync game_history.txt", "fsync the folder"}));
}

// A record whose sync fails is cut back, and the cut is synced: a power cut
// cannot bring back, whole or torn, the record the player is told is missing.
TEST(SyncOrder, AFailedAppendIsCutBackAndTheCutSynced) {
    TempDir dir;
    writeFile(HISTORY_FILE, RECORD);
    const std::vector<std::string> calls = traced(
        [] {
            EXPECT_EQ(recordFinishedGame(opening(4), 10, 6),
                      std::vector<std::string>{"game_history.txt: Input/output error"});
        },
        "fsync game_history.txt");
    const std::vector<std::string> onTheLog = {
        "fsync game_history.txt fails", "ftruncate game_history.txt", "fsync game_history.txt"};
    EXPECT_NE(std::search(calls.begin(), calls.end(), onTheLog.begin(), onTheLog.end()),
              calls.end())
        << testing::PrintToString(calls);
    EXPECT_EQ(readFile(HISTORY_FILE), RECORD);
}

// A close that fails after its file was synced loses nothing: the record and
// the table are on the disk, and nothing is told as failed.
TEST(SyncOrder, ACloseThatFailsAfterASyncIsNoFailure) {
    for (const char* call : {"close game_history.txt", "close stats.txt.tmp.XXXXXX"}) {
        SCOPED_TRACE(call);
        TempDir dir;
        writeFile(HISTORY_FILE, RECORD);
        const std::vector<std::string> calls = traced(
            [] { EXPECT_EQ(recordFinishedGame(opening(4), 10, 6), std::vector<std::string>{}); },
            call);
        EXPECT_NE(std::find(calls.begin(), calls.end(), std::string(call) + " fails"), calls.end());
        EXPECT_NE(readFile(HISTORY_FILE).find("Player 1: Ann"), std::string::npos);
        EXPECT_NE(readFile(STATS_FILE).find("Ann 10 1 0 0 1"), std::string::npos);
    }
}

// Where the files are the player's own links into other folders, each
// folder that holds one (or will, once the log is made) is locked once, with
// the working folder, in the
// order of their device and inode numbers: two copies whose links cross
// take them in the same order and never wait for each other.
TEST(SyncOrder, TheFoldersLinksLeadToAreLockedOnceEachInOneOrder) {
    TempDir dir;
    namespace fs = std::filesystem;
    for (const char* folder : {"a", "b"}) fs::create_directory(folder);
    fs::create_symlink("a/log", HISTORY_FILE);
    fs::create_symlink("b/table", STATS_FILE);
    writeFile("b/table", "");
    std::vector<std::pair<ino_t, std::string>> folders;
    for (const fs::path& folder : {dir.path, dir.path / "a", dir.path / "b"}) {
        struct stat info {};
        ASSERT_EQ(stat(folder.c_str(), &info), 0);
        folders.emplace_back(info.st_ino, fs::canonical(folder).string());
    }
    std::sort(folders.begin(), folders.end());
    std::vector<std::string> expected;
    for (const auto& folder : folders) expected.push_back(folder.second);
    std::vector<std::string> taken;
    locks = &taken;
    EXPECT_EQ(recordFinishedGame(opening(4), 10, 6), std::vector<std::string>{});
    locks = nullptr;
    EXPECT_EQ(taken, expected);
    EXPECT_NE(readFile("a/log").find("Winner: Ann"), std::string::npos);
}

// Where nothing can be locked and there is no log yet, a save goes on
// without the lock; the temporaries it then finds are left alone, since one
// may be another copy's, being written at this moment. Under the lock, a
// temporary found is a dead copy's, and goes.
TEST(NoLock, ASaveWithoutTheLockSweepsNoTemporary) {
    TempDir dir;
    const std::string other = std::string(SAVED_GAME_FILE) + TEMPORARY_SUFFIX + "abc123";
    writeFile(other, "half\n");
    lockFailure = ENOLCK;
    EXPECT_EQ(saveCurrentGame(opening(4)), "");
    lockFailure = 0;
    EXPECT_EQ(readFile(other), "half\n");
    EXPECT_NE(readFile(SAVED_GAME_FILE).find("Ann"), std::string::npos);
    EXPECT_EQ(saveCurrentGame(opening(4)), "");
    EXPECT_FALSE(fileExists(other));
}

}  // namespace
#endif
