#include "records/records_lock.h"

#include <cerrno>
#include <iostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "records/file_access.h"
#include "records/record_files.h"

namespace {

const char* waitingLine(LockPurpose purpose) {
    return purpose == LockPurpose::RECORDING
               ? "Waiting for another window to finish recording its game..."
               : "Waiting for another window to finish with the saved game...";
}

// The lock on `fd`: at once when it is free, else within a second, else
// after telling the player, for as long as it takes. What is drawn so far
// (a game's result) is sent before any wait. The line is written on the row
// below the last one shown and erased again once the wait is over, so the
// screen goes on as it would have.
int waitForLock(int fd, LockPurpose purpose) {
    int error = lockFile(fd, LockWait::NONE);
    if (error != EWOULDBLOCK) return error;
    std::cout.flush();
    error = lockFile(fd, LockWait::ONE_SECOND);
    if (error != EWOULDBLOCK) return error;
    std::cout << waitingLine(purpose);
    std::cout.flush();
    error = lockFile(fd, LockWait::UNTIL_FREE);
    std::cout << '\r' << ERASE_LINE;
    return error;
}

// The working folder itself: no rename of any file in it moves its lock.
// NO_FILE when it cannot be opened for reading or locked.
int lockFolder(LockPurpose purpose) {
    int fd = NO_FILE;
    if (openFolderForLock(".", fd) != 0) return NO_FILE;
    if (waitForLock(fd, purpose) == 0) return fd;
    closeFile(fd);
    return NO_FILE;
}

// The log, as every copy finds it; a save does not create it for that.
int lockLog(LockPurpose purpose) {
    std::string reason;
    bool missing = false;
    const OpenFor use = purpose == LockPurpose::RECORDING ? OpenFor::APPEND : OpenFor::READ;
    const int fd = openRegularFile(HISTORY_FILE, use, reason, missing);
    if (fd == NO_FILE) return NO_FILE;
    if (waitForLock(fd, purpose) == 0) return fd;
    closeFile(fd);
    return NO_FILE;
}

// A temporary's name for one of the files replaced, as createTemporary makes
// them.
bool isTemporaryName(const std::string& name) {
    for (const char* file : {SAVED_GAME_FILE, STATS_FILE}) {
        const std::string prefix = std::string(file) + TEMPORARY_SUFFIX;
        if (name.size() != prefix.size() + TEMPORARY_LETTERS ||
            name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        bool letters = true;
        for (std::size_t i = prefix.size(); i < name.size(); ++i) {
            const char c = name[i];
            letters = letters &&
                      ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
        }
        if (letters) return true;
    }
    return false;
}

// Every temporary is made under the lock, so one found by the lock's holder
// was left by a copy that died: a kill or a power cut. Only the player's own
// regular files are removed; a folder that cannot be listed keeps its own.
void removeLeftoverTemporaries() {
    std::vector<std::string> names;
    if (listFolder(".", names) != 0) return;
    for (const std::string& name : names) {
        PathInfo info;
        if (!isTemporaryName(name) || inspectPath(name, info) != 0) continue;
        if (info.kind == PathKind::REGULAR && info.ownedByPlayer) removePath(name);
    }
}

}  // namespace

void takeRecordsLock(RecordsLock& lock, LockPurpose purpose) {
    lock.fd = lockFolder(purpose);
    if (lock.fd == NO_FILE) lock.fd = lockLog(purpose);
    holdEndingSignals();
    if (lock.fd != NO_FILE) removeLeftoverTemporaries();
}

void releaseRecordsLock(RecordsLock& lock) {
    if (lock.fd != NO_FILE) {
        unlockFile(lock.fd);
        closeFile(lock.fd);
        lock.fd = NO_FILE;
    }
    releaseEndingSignals();
}
