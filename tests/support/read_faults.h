// Faults in the reads of a file at an offset (pread), and a file swapped at
// its open, made by the test program itself: it defines pread and (on Linux)
// open, so the game's calls come here first and go on to the system's.
// Nothing changes until a test arms a fault.
#pragma once

#include <functional>

// Reads that touch a byte in [from, to) fail with EIO while the guard lives.
struct FailingReads {
    FailingReads(long long from, long long to);
    ~FailingReads();
    FailingReads(const FailingReads&) = delete;
    FailingReads& operator=(const FailingReads&) = delete;
};

// Runs `action` once, when `reads` more reads have gone through, before the
// next: the file changes under a reader that has opened it.
void afterReads(int reads, std::function<void()> action);

#ifdef __linux__
// While the guard lives, an open of the path `name` opens `instead`: the file
// is swapped between the check of its name and its open.
struct SwappedOpen {
    SwappedOpen(const char* name, const char* instead);
    ~SwappedOpen();
    SwappedOpen(const SwappedOpen&) = delete;
    SwappedOpen& operator=(const SwappedOpen&) = delete;
};
#endif
