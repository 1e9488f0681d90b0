// Faults in the reads of a file at an offset (pread), made by the test
// program itself: it defines pread, so the game's reads come here first and
// go on to the system's. Nothing changes until a test arms a fault.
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
