#include "support/read_faults.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

long long failFrom = -1;
long long failTo = -1;
std::function<void()> pendingAction;
int readsBeforeAction = 0;

using Pread = ssize_t (*)(int, void*, size_t, off_t);

// The system's read this one stands in for: with 64-bit offsets the headers
// name pread64 where a program says pread, and so does this definition.
Pread systemRead() {
    void* found = sizeof(off_t) == 8 ? dlsym(RTLD_NEXT, "pread64") : nullptr;
    if (found == nullptr) found = dlsym(RTLD_NEXT, "pread");
    return reinterpret_cast<Pread>(found);
}

}  // namespace

FailingReads::FailingReads(long long from, long long to) {
    failFrom = from;
    failTo = to;
}

FailingReads::~FailingReads() {
    failFrom = failTo = -1;
}

void afterReads(int reads, std::function<void()> action) {
    readsBeforeAction = reads;
    pendingAction = std::move(action);
}

extern "C" ssize_t pread(int fd, void* buf, size_t nbytes, off_t offset) {
    static const Pread real = systemRead();
    if (pendingAction && readsBeforeAction-- == 0) {
        const std::function<void()> action = std::move(pendingAction);
        pendingAction = nullptr;
        action();
    }
    const long long end = offset + static_cast<long long>(nbytes);
    if (failFrom >= 0 && offset < failTo && end > failFrom) {
        errno = EIO;
        return -1;
    }
    return real(fd, buf, nbytes, offset);
}
