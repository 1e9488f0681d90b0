#include "console/pending_file.h"

#include <atomic>
#include <csignal>
#include <cstring>

namespace {

// A fixed buffer: a signal handler may neither allocate nor take a lock.
char pendingPath[4096];
volatile std::sig_atomic_t havePending = 0;

}  // namespace

void notePendingFile(const char* path) {
    havePending = 0;
    const std::size_t length = std::strlen(path);
    if (length >= sizeof pendingPath) return;
    std::memcpy(pendingPath, path, length + 1);
    // The handler reads the name once it sees the flag: the copy may not be
    // moved past it.
    std::atomic_signal_fence(std::memory_order_release);
    havePending = 1;
}

void clearPendingFile() {
    havePending = 0;
}

const char* takePendingFile() {
    if (havePending == 0) return nullptr;
    std::atomic_signal_fence(std::memory_order_acquire);
    havePending = 0;
    return pendingPath;
}
