// The order in which a save and a finished game reach the disk, read from
// the calls themselves: this test program's own fsync and rename stand in for
// the C library's (the game library linked into it calls them), note each
// call, and pass it on. Linux only: the descriptors are named through /proc.
#ifdef __linux__
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "records/history.h"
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

}  // namespace

extern "C" int fsync(int fd) {
    static const auto next = real<int (*)(int)>("fsync");
    if (trace != nullptr) trace->push_back("fsync " + nameOfDescriptor(fd));
    return next(fd);
}

// The C library names its parameters with reserved names.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int rename(const char* from, const char* to) noexcept {
    static const auto next = real<int (*)(const char*, const char*)>("rename");
    if (trace != nullptr) trace->push_back("rename " + nameOf(from) + " " + nameOf(to));
    return next(from, to);
}

namespace {

std::vector<std::string> traced(void (*body)()) {
    std::vector<std::string> calls;
    trace = &calls;
    body();
    trace = nullptr;
    return calls;
}

// A replaced file is synced in its temporary before the rename, so a power
// cut after it finds the new file whole, and the folder after, so the rename
// itself survives one.
TEST(SyncOrder, ASaveSyncsItsTemporaryThenTheFolder) {
    TempDir dir;
    EXPECT_EQ(traced([] { EXPECT_EQ(saveCurrentGame(opening(4)), ""); }),
              (std::vector<std::string>{"fsync saved_game.txt.tmp.XXXXXX",
                                        "rename saved_game.txt.tmp.XXXXXX saved_game.txt",
                                        "fsync the folder"}));
}

// The new table reaches the disk before the record is appended, and the
// record before the table is renamed into place: a power cut never leaves the
// table counting a game the log lost.
TEST(SyncOrder, AFinishedGameSyncsTheTableThenTheLogThenTheFolder) {
    TempDir dir;
    EXPECT_EQ(
        traced([] { EXPECT_TRUE(recordFinishedGame(opening(4), 10, 6).empty()); }),
        (std::vector<std::string>{"fsync stats.txt.tmp.XXXXXX", "fsync game_history.txt",
                                  "rename stats.txt.tmp.XXXXXX stats.txt", "fsync the folder"}));
}

}  // namespace
#endif
