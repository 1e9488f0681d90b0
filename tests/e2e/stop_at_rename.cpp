// Loaded into the game by a test (LD_PRELOAD): the game stops itself just
// before each rename, so a test can send a signal while a save's temporary
// file exists, at a moment it knows.

#include <dlfcn.h>

#include <csignal>

extern "C" int rename(const char* from, const char* to) {
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    raise(SIGSTOP);
    return real(from, to);
}
