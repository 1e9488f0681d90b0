#include "records/locked_log.h"

#include <cerrno>

#include "records/file_access.h"
#include "records/file_system.h"

namespace {

// Another copy holds the lock for the few milliseconds of recording a game;
// one held far longer is not worth hanging the result screen for.
constexpr int LOCK_SECONDS = 5;

}  // namespace

std::string openLockedLog(LockedLog& log, const std::string& name) {
    std::string reason;
    bool missing = false;
    log.fd = openRegularFile(name, FileUse::APPEND, reason, missing);
    if (log.fd < 0) return reason;
    for (int second = 0; second < LOCK_SECONDS; ++second) {
        if (lockFile(log.fd, LockWait::ONE_SECOND) != EWOULDBLOCK) break;
    }
    return "";
}

std::string appendWhole(LockedLog& log, const std::string& name, const std::string& text) {
    // Under the lock nobody else appends, so the length now is where this
    // record starts.
    FileOffset before = 0;
    const int lengthError = fileLength(log.fd, before);
    const int error = writeFully(log.fd, text.data(), text.size());
    if (error == 0) return "";
    if (lengthError == 0) cutFileTo(log.fd, before);
    return failureReason(name, error);
}

void closeLockedLog(LockedLog& log) {
    if (log.fd < 0) return;
    unlockFile(log.fd);
    closeFile(log.fd);
    log.fd = NO_FILE;
}
