#include "records/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr int MAX_LINK_HOPS = 8;
const char* const NOT_REGULAR = "not a regular file";

#ifdef _WIN32
// The C runtime's descriptors stand in for the POSIX ones; every file is
// opened in binary mode, the line ends being the game's own business.
constexpr int READ_FLAGS = _O_RDONLY | _O_BINARY;
constexpr int APPEND_FLAGS = _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY;
constexpr int NEW_FILE_MODE = _S_IREAD | _S_IWRITE;

int openFile(const std::string& path, int flags, int mode = 0) {
    return _open(path.c_str(), flags, mode);
}

bool isRegular(int fd) {
    struct _stat64 info;
    return _fstat64(fd, &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFREG;
}

long long readSome(int fd, char* into, std::size_t size) {
    return _read(fd, into, static_cast<unsigned>(size));
}

long long writeSome(int fd, const char* from, std::size_t size) {
    return _write(fd, from, static_cast<unsigned>(size));
}

// The C runtime has no read at an offset; the game reads on one thread, so a
// seek and a read do.
long long readSomeAt(int fd, long long offset, char* into, std::size_t size) {
    if (_lseeki64(fd, offset, SEEK_SET) < 0) return -1;
    return _read(fd, into, static_cast<unsigned>(size));
}

long long sizeOf(int fd) {
    struct _stat64 info;
    return _fstat64(fd, &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

void closeDescriptor(int fd) {
    _close(fd);
}

bool existsAsOther(const std::string& path) {
    struct _stat64 info;
    return _stat64(path.c_str(), &info) == 0 && (info.st_mode & _S_IFMT) != _S_IFREG;
}
#else
// O_NONBLOCK: opening a FIFO must not wait for its other end. O_NOFOLLOW: the
// path has been resolved already, so a link that appears there since is
// someone else's.
constexpr int READ_FLAGS = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
constexpr int APPEND_FLAGS = O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
constexpr int NEW_FILE_MODE = 0666;  // less the umask, as any new file

int openFile(const std::string& path, int flags, int mode = 0) {
    int fd;
    do {
        fd = open(path.c_str(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool isRegular(int fd) {
    struct stat info;
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

long long readSome(int fd, char* into, std::size_t size) {
    ssize_t got;
    do {
        got = read(fd, into, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

long long readSomeAt(int fd, long long offset, char* into, std::size_t size) {
    ssize_t got;
    do {
        got = pread(fd, into, size, static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    return got;
}

long long sizeOf(int fd) {
    struct stat info;
    return fstat(fd, &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

long long writeSome(int fd, const char* from, std::size_t size) {
    ssize_t put;
    do {
        put = write(fd, from, size);
    } while (put < 0 && errno == EINTR);
    return put;
}

void closeDescriptor(int fd) {
    close(fd);
}

// A directory, FIFO or device where a file should be; checked again on the
// open descriptor, since the folder may change in between.
bool existsAsOther(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}
#endif

// Drops a byte-order mark at the start and the "\r"s that end any line.
void normaliseLineEnds(std::string& text) {
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            while (out > 0 && text[out - 1] == '\r') --out;
        }
        text[out++] = text[i];
    }
    while (out > 0 && text[out - 1] == '\r') --out;  // a last line with no "\n" after it
    text.resize(out);
}

}  // namespace

std::string failureReason(const std::string& name, int error) {
    return failureReason(name, std::strerror(error));
}

std::string failureReason(const std::string& name, const char* what) {
    return name + ": " + what;
}

#ifdef _WIN32
// Links need a privilege to make on Windows and are left to the system.
std::string resolvePath(const std::string& name, std::string&) {
    return name;
}
#else
std::string resolvePath(const std::string& name, std::string& reason) {
    std::string path = name;
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        // The kernel's rule for links in shared folders: follow only the
        // user's own, so a link planted by another cannot aim a write.
        if (info.st_uid != geteuid()) {
            reason = failureReason(name, NOT_REGULAR);
            return "";
        }
        char target[4096];
        const ssize_t length = readlink(path.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) {
            reason = failureReason(name, length < 0 ? errno : ENAMETOOLONG);
            return "";
        }
        std::string next(target, static_cast<std::size_t>(length));
        const std::size_t slash = path.rfind('/');
        if (next[0] != '/' && slash != std::string::npos) next.insert(0, path, 0, slash + 1);
        path = next;
    }
    reason = failureReason(name, ELOOP);
    return "";
}
#endif

int openRegularFile(const std::string& name, FileUse use, std::string& reason, bool& missing) {
    const int flags = use == FileUse::READ ? READ_FLAGS : APPEND_FLAGS;
    missing = false;
    const std::string path = resolvePath(name, reason);
    if (path.empty()) return -1;
    if (existsAsOther(path)) {
        reason = failureReason(name, NOT_REGULAR);
        return -1;
    }
    const int fd = openFile(path, flags, NEW_FILE_MODE);
    if (fd < 0) {
        const int error = errno;
        missing = error == ENOENT;
#ifndef _WIN32
        // A FIFO without a reader refuses a non-blocking writer with ENXIO.
        if (error == ELOOP || error == ENXIO) {
            reason = failureReason(name, NOT_REGULAR);
            return -1;
        }
#endif
        reason = failureReason(name, error);
        return -1;
    }
    if (!isRegular(fd)) {
        closeFile(fd);
        reason = failureReason(name, NOT_REGULAR);
        return -1;
    }
    return fd;
}

void closeFile(int fd) {
    closeDescriptor(fd);
}

int writeFully(int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const long long put = writeSome(fd, data + done, size - done);
        if (put <= 0) return put < 0 ? errno : ENOSPC;
        done += static_cast<std::size_t>(put);
    }
    return 0;
}

std::string withPlatformLineEnds(std::string text) {
#ifdef _WIN32
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) {
        text.insert(at, 1, '\r');
    }
#endif
    return text;
}

ReadOutcome readTextFile(const std::string& name, std::string& text, std::string& reason) {
    text.clear();
    bool missing = false;
    const int fd = openRegularFile(name, FileUse::READ, reason, missing);
    if (fd < 0) return missing ? ReadOutcome::MISSING : ReadOutcome::FAILED;
    char chunk[1 << 14];
    long long got = 0;
    while (text.size() < MAX_FILE_READ && (got = readSome(fd, chunk, sizeof chunk)) > 0) {
        text.append(chunk, static_cast<std::size_t>(got));
    }
    const int error = errno;
    closeFile(fd);
    if (got < 0) {
        reason = failureReason(name, error);
        text.clear();
        return ReadOutcome::FAILED;
    }
    if (text.size() > MAX_FILE_READ) text.resize(MAX_FILE_READ);
    normaliseLineEnds(text);
    return ReadOutcome::READ;
}

long long fileSize(int fd) {
    return sizeOf(fd);
}

long long readAt(int fd, long long offset, char* into, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const long long got =
            readSomeAt(fd, offset + static_cast<long long>(done), into + done, size - done);
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<long long>(done);
}
