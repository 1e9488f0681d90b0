// Loaded into the game by a test (LD_PRELOAD): the game stops itself at its
// first fsync, so a test can look at the screen while a finished game is on
// its way to the disk, as it would be on a slow one.

#include <dlfcn.h>

#include <csignal>

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    static bool stopped = false;
    if (!stopped) {
        stopped = true;
        raise(SIGSTOP);
    }
    return real(fd);
}
