#include "support/read_faults.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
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

#ifdef __linux__
namespace {

const char* swappedName = nullptr;
const char* swappedFor = nullptr;

using Open = int (*)(const char*, int, ...);

// As for pread: with 64-bit offsets the headers name open64 where a program
// says open, and so does the definition below.
Open systemOpen() {
    void* found = sizeof(off_t) == 8 ? dlsym(RTLD_NEXT, "open64") : nullptr;
    if (found == nullptr) found = dlsym(RTLD_NEXT, "open");
    return reinterpret_cast<Open>(found);
}

}  // namespace

SwappedOpen::SwappedOpen(const char* name, const char* instead) {
    swappedName = name;
    swappedFor = instead;
}

SwappedOpen::~SwappedOpen() {
    swappedName = swappedFor = nullptr;
}

// The C library names its parameters with reserved names.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int open(const char* path, int flags, ...) {
    static const Open real = systemOpen();
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0) {
        va_list rest;
        va_start(rest, flags);
        mode = static_cast<mode_t>(va_arg(rest, int));
        va_end(rest);
    }
    if (swappedName != nullptr && std::strcmp(path, swappedName) == 0) path = swappedFor;
    return real(path, flags, mode);
}
#endif
