// forkpty and a close-on-exec pipe on every POSIX system. Which header
// declares forkpty, and whether pipe2 exists, is found by CMake
// (cmake/pseudo_terminal.cmake) and told here by the KARVANE_HAVE_ macros.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#if defined(KARVANE_HAVE_PTY_H)
#include <pty.h>  // Linux
#elif defined(KARVANE_HAVE_UTIL_H)
#include <util.h>  // macOS, NetBSD, OpenBSD
#elif defined(KARVANE_HAVE_LIBUTIL_H)
#include <libutil.h>  // FreeBSD
#else
#error "no header declares forkpty on this system (see cmake/pseudo_terminal.cmake)"
#endif

// A pipe whose ends are closed at exec, so a program started by a test holds
// no end the test waits on. pipe2 sets that as it makes the pipe; without it
// (macOS) fcntl sets it at once after, which is enough for a test that does
// not fork from a second thread.
inline bool openCloseOnExecPipe(int ends[2]) {
#ifdef KARVANE_HAVE_PIPE2
    return pipe2(ends, O_CLOEXEC) == 0;
#else
    if (pipe(ends) != 0) return false;
    for (int i = 0; i < 2; ++i) fcntl(ends[i], F_SETFD, FD_CLOEXEC);
    return true;
#endif
}
