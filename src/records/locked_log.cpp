#include "records/locked_log.h"

#include "records/file_access.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>
#else
#include <sys/file.h>
#include <time.h>
#include <unistd.h>
#endif

namespace {

// Another copy holds the lock for the few milliseconds of recording a game;
// one held far longer is not worth hanging the result screen for.
constexpr int LOCK_TRIES = 500;
constexpr int LOCK_RETRY_MS = 10;

#ifdef _WIN32
long long fileLength(int fd) {
    return _lseeki64(fd, 0, SEEK_END);
}

bool cutBack(int fd, long long length) {
    return _chsize_s(fd, length) == 0;
}

// Windows locks are mandatory, so the lock covers a byte range far past any
// end the log will reach: it keeps other copies out of the lock, not out of
// the file.
OVERLAPPED lockRange() {
    OVERLAPPED range{};
    range.OffsetHigh = 0x7fffffff;
    return range;
}

HANDLE handleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

bool tryLock(int fd) {
    OVERLAPPED range = lockRange();
    return LockFileEx(handleOf(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                      &range) != 0;
}

void unlockFile(int fd) {
    OVERLAPPED range = lockRange();
    UnlockFileEx(handleOf(fd), 0, 1, 0, &range);
}

void waitBeforeRetry() {
    Sleep(LOCK_RETRY_MS);
}
#else
long long fileLength(int fd) {
    return lseek(fd, 0, SEEK_END);
}

bool cutBack(int fd, long long length) {
    return ftruncate(fd, static_cast<off_t>(length)) == 0;
}

// flock, not fcntl: an fcntl lock vanishes when any descriptor of the file in
// the process is closed, such as a reader's.
bool tryLock(int fd) {
    return flock(fd, LOCK_EX | LOCK_NB) == 0;
}

void unlockFile(int fd) {
    flock(fd, LOCK_UN);
}

void waitBeforeRetry() {
    const timespec wait{0, LOCK_RETRY_MS * 1000000L};
    nanosleep(&wait, nullptr);
}
#endif

}  // namespace

std::string openLockedLog(LockedLog& log, const std::string& name) {
    std::string reason;
    bool missing = false;
    log.fd = openRegularFile(name, FileUse::APPEND, reason, missing);
    if (log.fd < 0) return reason;
    for (int attempt = 1; !tryLock(log.fd) && attempt < LOCK_TRIES; ++attempt) waitBeforeRetry();
    return "";
}

std::string appendWhole(LockedLog& log, const std::string& name, const std::string& text) {
    // Under the lock nobody else appends, so the length now is where this
    // record starts.
    const long long before = fileLength(log.fd);
    const int error = writeFully(log.fd, text.data(), text.size());
    if (error == 0) return "";
    if (before >= 0) cutBack(log.fd, before);
    return failureReason(name, error);
}

void closeLockedLog(LockedLog& log) {
    if (log.fd < 0) return;
    unlockFile(log.fd);
    closeFile(log.fd);
    log.fd = -1;
}
