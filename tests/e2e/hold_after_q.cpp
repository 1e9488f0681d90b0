// Loaded into the game by a test (LD_PRELOAD): a read of the terminal that
// brings a lone "q" is held back, the file "held" made, until the test makes
// the file "go". The test types more meanwhile, so those bytes wait in the
// terminal while the game has taken Q and not yet asked its question.

#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstddef>

extern "C" ssize_t read(int fd, void* buf, size_t nbytes) {
    using Read = ssize_t (*)(int, void*, size_t);
    static const auto real = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
    const ssize_t got = real(fd, buf, nbytes);
    if (fd == 0 && got == 1 && static_cast<const char*>(buf)[0] == 'q') {
        close(open("held", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        const timespec pause{0, 1000000L};
        while (access("go", F_OK) != 0) nanosleep(&pause, nullptr);
    }
    return got;
}
