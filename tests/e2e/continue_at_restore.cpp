// Loaded into the game by a test (LD_PRELOAD): each time the game gives the
// terminal back its echo (the restore as the game ends, from a handler or at
// exit), a SIGCONT arrives right then, as a storm of them from a service
// manager might land.

#include <dlfcn.h>
#include <termios.h>

#include <csignal>

// The C library names its parameters with reserved names.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int tcsetattr(int fd, int when, const termios* modes) {
    using Set = int (*)(int, int, const termios*);
    static const auto real = reinterpret_cast<Set>(dlsym(RTLD_NEXT, "tcsetattr"));
    const int result = real(fd, when, modes);
    if ((modes->c_lflag & ECHO) != 0) raise(SIGCONT);
    return result;
}
