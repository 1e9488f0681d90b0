// forkpty, a close-on-exec pipe and a wait for bytes on every POSIX system.
// Which header declares forkpty, and whether pipe2 exists, is found by CMake
// (cmake/pseudo_terminal.cmake) and told here by the KARVANE_HAVE_ macros.
#pragma once

#include <fcntl.h>
#include <sys/select.h>
#include <sys/types.h>
#include <unistd.h>

#include <initializer_list>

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

// Which of `fds` can be read (bytes, or their end) within waitMs, a bit each
// in their order (1 for the first, 2 for the second); 0 when none can by then
// or the wait fails. select, not poll: macOS's poll does not wait on a
// terminal device such as a pseudo-terminal's master, and select does on
// every POSIX system, as in the game's own key read.
inline unsigned readableWithin(std::initializer_list<int> fds, int waitMs) {
    fd_set ready;
    FD_ZERO(&ready);
    int highest = -1;
    for (const int fd : fds) {
        if (fd < 0 || fd >= FD_SETSIZE) continue;
        FD_SET(fd, &ready);
        if (fd > highest) highest = fd;
    }
    timeval timeout{waitMs / 1000, static_cast<suseconds_t>(waitMs % 1000) * 1000};
    if (select(highest + 1, &ready, nullptr, nullptr, &timeout) <= 0) return 0;
    unsigned found = 0;
    unsigned bit = 1;
    for (const int fd : fds) {
        if (fd >= 0 && fd < FD_SETSIZE && FD_ISSET(fd, &ready)) found |= bit;
        bit <<= 1;
    }
    return found;
}
