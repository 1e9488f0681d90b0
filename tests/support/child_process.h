// Part of a test run in a child process: as an ordinary user when the tests
// run as root (permissions bind no one else), or under a limit the test
// program itself must not keep. POSIX, but for asOrdinaryUser.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#ifdef _WIN32
// A read-only file binds every user on Windows, so the body runs here, its
// failures reported as they happen, and nothing needs handing over.
inline bool asOrdinaryUser(const std::function<void()>& body) {
    body();
    return true;
}

inline void handOver(const std::filesystem::path&) {}
#else
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

// The other user of these tests: the ordinary player when the tests run as
// root, and the owner of what "someone else" planted.
constexpr uid_t OTHER_UID = 65534;  // nobody
constexpr gid_t OTHER_GID = 65534;

// A group the ordinary player may share with another user, beside its own.
constexpr gid_t SHARED_GID = 4242;

inline bool runningAsRoot() {
    return geteuid() == 0;
}

// Gives a folder (or file) the test made to the user the child runs as.
inline void handOver(const std::filesystem::path& path) {
    if (runningAsRoot()) {
        EXPECT_EQ(chown(path.c_str(), OTHER_UID, OTHER_GID), 0) << path;
    }
}

// Whether the running test has failed in any of its results from the
// `from`th on.
inline bool failedSince(int from) {
    const ::testing::TestResult& result =
        *::testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = from; i < result.total_part_count(); ++i) {
        if (result.GetTestPartResult(i).failed()) return true;
    }
    return false;
}

// Runs `body` in a child process and waits for it; `ordinaryUser` drops root
// first, keeping SHARED_GID among the player's groups when `sharedGroup` is
// set. The child reports its own test failures; the result says whether it
// ran to its end without any (the test's failures before the fork, which the
// child inherits, are not its own).
inline bool inChild(const std::function<void()>& body, bool ordinaryUser = true,
                    bool sharedGroup = false) {
    std::fflush(nullptr);
    const int resultsBefore =
        ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        if (ordinaryUser && runningAsRoot() &&
            (setgroups(sharedGroup ? 1 : 0, &SHARED_GID) != 0 || setgid(OTHER_GID) != 0 ||
             setuid(OTHER_UID) != 0)) {
            _exit(2);
        }
        body();
        std::fflush(nullptr);
        _exit(failedSince(resultsBefore) ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// `body` as the ordinary player: in a child that drops root, when the tests
// run as root.
inline bool asOrdinaryUser(const std::function<void()>& body) {
    return inChild(body, true);
}

// Files of this process may grow to `bytes` and no further, and a write past
// it fails with EFBIG instead of killing the process: a full disk, for a
// child.
inline void limitFileSize(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}
#endif
