// Loaded into the game by a test (LD_PRELOAD): a folder cannot be locked, as
// on a file system without flock for folders, so the game must fall back to
// the log's lock.

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>

extern "C" int flock(int fd, int operation) {
    using Flock = int (*)(int, int);
    static const auto real = reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"));
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = ENOLCK;
        return -1;
    }
    return real(fd, operation);
}
