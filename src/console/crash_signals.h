// The signals a fault raises, on the POSIX systems. They end the program
// whatever its parent set, so the terminal always catches them to restore
// itself, and no hold on the ending signals may keep them back: a crash must
// still end the program at once.
#pragma once

#include <csignal>

inline constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSYS, SIGTRAP};
