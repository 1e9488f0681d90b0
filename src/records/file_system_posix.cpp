// The file seam on Linux, macOS and the BSDs.

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "console/crash_signals.h"
#include "records/file_system.h"

// A log past 2 GiB must open and take records on a 32-bit system too: the
// build asks for 64-bit offsets (_FILE_OFFSET_BITS=64) everywhere.
static_assert(sizeof(off_t) >= sizeof(FileOffset), "file offsets must be 64 bits wide");

namespace {

// Calls `call` again for as long as a signal interrupts it; its result.
template <typename Call>
long long retried(Call call) {
    long long result = 0;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

// 0, or the error of a call that returned -1.
int errorOf(long long result) {
    return result < 0 ? errno : 0;
}

// O_NONBLOCK: opening a FIFO must not wait for its other end. O_NOFOLLOW: the
// path has been resolved already, so a link that appears there since is
// someone else's.
constexpr int READ_FLAGS = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
constexpr int APPEND_FLAGS = O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
constexpr mode_t NEW_FILE_MODE = 0666;  // less the umask, as any new file

// O_NOFOLLOW meeting a link: ELOOP on Linux and macOS, EMLINK on FreeBSD,
// EFTYPE on NetBSD. Callers see one error for it.
int linkErrorAsLoop(int error) {
#ifdef EFTYPE
    if (error == EFTYPE) return ELOOP;
#endif
    return error == EMLINK ? ELOOP : error;
}

void describe(const struct stat& status, PathInfo& info) {
    info.kind = S_ISREG(status.st_mode)   ? PathKind::REGULAR
                : S_ISLNK(status.st_mode) ? PathKind::LINK
                                          : PathKind::OTHER;
    info.mode = status.st_mode & 07777;
    info.owner = status.st_uid;
    info.group = status.st_gid;
    info.ownedByPlayer = status.st_uid == geteuid();
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void onLockTimer(int) {}

// The one-second tick that cuts a blocking flock short: its handler is
// installed without SA_RESTART, so the flock returns EINTR. The timer
// repeats, so a tick that came before the flock began is followed by another.
struct LockTimer {
    struct sigaction previousAction {};
    itimerval previousTimer{};
};

void startLockTimer(LockTimer& timer) {
    struct sigaction action {};
    action.sa_handler = onLockTimer;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, &timer.previousAction);
    const itimerval tick{{1, 0}, {1, 0}};
    setitimer(ITIMER_REAL, &tick, &timer.previousTimer);
}

void stopLockTimer(const LockTimer& timer) {
    setitimer(ITIMER_REAL, &timer.previousTimer, nullptr);
    sigaction(SIGALRM, &timer.previousAction, nullptr);
}

// Every signal but those of a crash; SIGKILL and SIGSTOP cannot be held
// anyway.
sigset_t endingSignals() {
    sigset_t set;
    sigfillset(&set);
    for (const int crash : CRASH_SIGNALS) sigdelset(&set, crash);
    return set;
}

sigset_t maskBeforeHold;

}  // namespace

int inspectPath(const std::string& path, PathInfo& info) {
    struct stat status {};
    info = PathInfo{};
    if (retried([&] { return lstat(path.c_str(), &status); }) != 0) {
        return errno == ENOENT ? 0 : errno;
    }
    describe(status, info);
    return 0;
}

int identifyPath(const std::string& path, FileIdentity& identity) {
    struct stat status {};
    if (retried([&] { return stat(path.c_str(), &status); }) != 0) return errno;
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    identity.node = static_cast<std::uint64_t>(status.st_ino);
    return 0;
}

int inspectFile(int fd, PathInfo& info) {
    struct stat status {};
    info = PathInfo{};
    if (retried([&] { return fstat(fd, &status); }) != 0) return errno;
    describe(status, info);
    return 0;
}

int readLinkText(const std::string& path, std::string& target) {
    char text[4096];
    const long long length = retried([&] { return readlink(path.c_str(), text, sizeof text); });
    if (length < 0) return errno;
    if (length == 0 || static_cast<std::size_t>(length) >= sizeof text) return ENAMETOOLONG;
    target.assign(text, static_cast<std::size_t>(length));
    return 0;
}

int checkWritable(const std::string& path) {
    if (retried([&] { return access(path.c_str(), F_OK); }) != 0) {
        return errno == ENOENT ? 0 : errno;  // absent: it is created
    }
    return errorOf(retried([&] { return access(path.c_str(), W_OK); }));
}

std::uint32_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return NEW_FILE_MODE & ~mask;
}

int openFile(const std::string& path, OpenFor use, int& fd) {
    const int flags = use == OpenFor::READ ? READ_FLAGS : APPEND_FLAGS;
    fd = static_cast<int>(retried([&] { return open(path.c_str(), flags, NEW_FILE_MODE); }));
    if (fd < 0 && errno == EACCES && use == OpenFor::APPEND) {
        const int writeOnly = (flags & ~O_RDWR) | O_WRONLY;
        fd =
            static_cast<int>(retried([&] { return open(path.c_str(), writeOnly, NEW_FILE_MODE); }));
    }
    return fd < 0 ? linkErrorAsLoop(errno) : 0;
}

int readSome(int fd, char* into, std::size_t size, std::size_t& got) {
    const long long result = retried([&] { return read(fd, into, size); });
    got = result > 0 ? static_cast<std::size_t>(result) : 0;
    return errorOf(result);
}

int readAt(int fd, FileOffset offset, char* into, std::size_t size, std::size_t& got) {
    const long long result =
        retried([&] { return pread(fd, into, size, static_cast<off_t>(offset)); });
    got = result > 0 ? static_cast<std::size_t>(result) : 0;
    return errorOf(result);
}

int writeSome(int fd, const char* from, std::size_t size, std::size_t& put) {
    const long long result = retried([&] { return write(fd, from, size); });
    put = result > 0 ? static_cast<std::size_t>(result) : 0;
    return errorOf(result);
}

int fileLength(int fd, FileOffset& length) {
    struct stat status {};
    if (retried([&] { return fstat(fd, &status); }) != 0) return errno;
    length = static_cast<FileOffset>(status.st_size);
    return 0;
}

int cutFileTo(int fd, FileOffset length) {
    return errorOf(retried([&] { return ftruncate(fd, static_cast<off_t>(length)); }));
}

// macOS's fsync leaves the bytes in the drive's cache; F_FULLFSYNC flushes
// it, where the file system has it.
int syncFile(int fd) {
#ifdef F_FULLFSYNC
    if (retried([&] { return fcntl(fd, F_FULLFSYNC); }) == 0) return 0;
#endif
    return errorOf(retried([&] { return fsync(fd); }));
}

// Never retried: on Linux a close interrupted by a signal has closed the
// descriptor, and another open may already have its number. What was synced
// before it is on the disk, so EINTR loses nothing.
int closeFile(int fd) {
    if (close(fd) == 0) return 0;
    return errno == EINTR ? 0 : errno;
}

int createTemporary(const std::string& path, int& fd, std::string& temporary) {
    static_assert(TEMPORARY_LETTERS == 6, "mkstemp fills in six characters");
    const std::string pattern = path + TEMPORARY_SUFFIX + "XXXXXX";
    do {
        temporary = pattern;  // mkstemp fills in its six characters even when it fails
        fd = mkstemp(temporary.data());
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? errno : 0;
}

// Only root can give a file away; a player may still give it a group of
// theirs. What the system refuses leaves the file as it makes it. The new
// file's owner is asked of it, not taken to be the program's: a folder may
// give its files its own group (set-group-ID on Linux, always on the BSDs).
int copyOwnership(int fd, const PathInfo& like) {
    PathInfo made;
    const bool differs =
        inspectFile(fd, made) != 0 || made.owner != like.owner || made.group != like.group;
    if (like.kind == PathKind::REGULAR && differs) {
        if (retried([&] { return fchown(fd, like.owner, like.group); }) != 0) {
            retried([&] { return fchown(fd, static_cast<uid_t>(-1), like.group); });
        }
    }
    // After the owner: a change of owner clears the set-id bits.
    return errorOf(retried([&] { return fchmod(fd, static_cast<mode_t>(like.mode)); }));
}

int replacePath(const std::string& from, const std::string& to) {
    return errorOf(retried([&] { return rename(from.c_str(), to.c_str()); }));
}

int removePath(const std::string& path) {
    return errorOf(retried([&] { return unlink(path.c_str()); }));
}

// EINVAL: a file system that cannot sync a folder keeps its renames some
// other way.
int syncFolderOf(const std::string& path) {
    const std::string folder = folderOf(path);
    const int fd = static_cast<int>(
        retried([&] { return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (fd < 0) return errno;
    const int error = syncFile(fd);
    closeFile(fd);
    return error == EINVAL ? 0 : error;
}

int listFolder(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    DIR* dir = nullptr;
    do {
        dir = opendir(folder.c_str());
    } while (dir == nullptr && errno == EINTR);
    if (dir == nullptr) return errno;
    while (const dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
    closedir(dir);
    return 0;
}

int openFolderForLock(const std::string& folder, int& fd) {
    fd = static_cast<int>(
        retried([&] { return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    return fd < 0 ? errno : 0;
}

// flock, not fcntl: an fcntl lock vanishes when any descriptor of the file in
// the process is closed, such as a reader's, and needs a file open for
// writing. Waiting blocks in the kernel, which wakes the waiter the moment
// the lock is free.
int lockFile(int fd, LockWait wait) {
    if (wait == LockWait::NONE) {
        const int error = errorOf(retried([&] { return flock(fd, LOCK_EX | LOCK_NB); }));
        return error == EAGAIN ? EWOULDBLOCK : error;
    }
    if (wait == LockWait::UNTIL_FREE) return errorOf(retried([&] { return flock(fd, LOCK_EX); }));
    LockTimer timer;
    startLockTimer(timer);
    int error = flock(fd, LOCK_EX) == 0 ? 0 : errno;
    stopLockTimer(timer);
    return error == EINTR ? EWOULDBLOCK : error;
}

void unlockFile(int fd) {
    retried([&] { return flock(fd, LOCK_UN); });
}

void holdEndingSignals() {
    const sigset_t held = endingSignals();
    sigprocmask(SIG_BLOCK, &held, &maskBeforeHold);
}

void releaseEndingSignals() {
    sigprocmask(SIG_SETMASK, &maskBeforeHold, nullptr);
}

const char* platformLineEnd() {
    return "\n";
}
