// The file seam on Windows: the C runtime's descriptors, in binary mode (the
// line ends being the game's own business), and the system's calls where the
// runtime has none.

#define _CRT_RAND_S  // rand_s: the system's random numbers, for a temporary's name

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "records/file_system.h"

namespace {

constexpr int READ_FLAGS = _O_RDONLY | _O_BINARY;
constexpr int APPEND_FLAGS = _O_RDWR | _O_APPEND | _O_CREAT | _O_BINARY;
constexpr int NEW_FILE_MODE = _S_IREAD | _S_IWRITE;
constexpr int CREATE_ATTEMPTS = 100;
constexpr DWORD RETRY_MS = 10;
constexpr ULONGLONG BUSY_WAIT_MS = 1000;

// The runtime reads and writes at most INT_MAX bytes a call.
unsigned int chunk(std::size_t size) {
    return size > INT_MAX ? INT_MAX : static_cast<unsigned int>(size);
}

void describe(const struct _stat64& status, PathInfo& info) {
    info.kind = (status.st_mode & _S_IFMT) == _S_IFREG ? PathKind::REGULAR : PathKind::OTHER;
    info.mode = status.st_mode & 0777;
}

HANDLE handleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// Windows locks are mandatory, so the lock covers a byte range far past any
// end the log will reach: it keeps other copies out of the lock, not out of
// the file.
OVERLAPPED lockRange() {
    OVERLAPPED range{};
    range.OffsetHigh = 0x7fffffff;
    return range;
}

bool tryLock(int fd, DWORD flags) {
    OVERLAPPED range = lockRange();
    return LockFileEx(handleOf(fd), LOCKFILE_EXCLUSIVE_LOCK | flags, 0, 1, 0, &range) != 0;
}

// A file another program has open is told as the system tells it: access
// denied.
int errorOfMove(DWORD error) {
    if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) return EACCES;
    if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return ENOSPC;
    return EIO;
}

}  // namespace

int inspectPath(const std::string& path, PathInfo& info) {
    struct _stat64 status {};
    info = PathInfo{};
    if (_stat64(path.c_str(), &status) != 0) return errno == ENOENT ? 0 : errno;
    describe(status, info);
    return 0;
}

// Only the log is ever locked here (no folder can be), so one identity is as
// good as another.
int identifyPath(const std::string& path, FileIdentity& identity) {
    struct _stat64 status {};
    if (_stat64(path.c_str(), &status) != 0) return errno;
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    identity.node = static_cast<std::uint64_t>(status.st_ino);
    return 0;
}

int inspectFile(int fd, PathInfo& info) {
    struct _stat64 status {};
    info = PathInfo{};
    if (_fstat64(fd, &status) != 0) return errno;
    describe(status, info);
    return 0;
}

// Links need a privilege to make here and are followed as the system follows
// them, so none is ever reported to be read.
int readLinkText(const std::string&, std::string&) {
    return ENOSYS;
}

int checkWritable(const std::string& path) {
    if (_access(path.c_str(), 0) != 0) return 0;  // absent: it is created
    return _access(path.c_str(), 2) == 0 ? 0 : errno;
}

std::uint32_t newFileMode() {
    return NEW_FILE_MODE;
}

int openFile(const std::string& path, OpenFor use, int& fd) {
    const int flags = use == OpenFor::READ ? READ_FLAGS : APPEND_FLAGS;
    // A read-only file is never written, even where the system would let
    // an administrator (or Wine's root) open it for writing.
    if (use == OpenFor::APPEND && _access(path.c_str(), 0) == 0 && _access(path.c_str(), 2) != 0) {
        fd = NO_FILE;
        return EACCES;
    }
    fd = _open(path.c_str(), flags, NEW_FILE_MODE);
    if (fd < 0 && errno == EACCES && use == OpenFor::APPEND) {
        fd = _open(path.c_str(), (flags & ~_O_RDWR) | _O_WRONLY, NEW_FILE_MODE);
    }
    return fd < 0 ? errno : 0;
}

int readSome(int fd, char* into, std::size_t size, std::size_t& got) {
    const int result = _read(fd, into, chunk(size));
    got = result > 0 ? static_cast<std::size_t>(result) : 0;
    return result < 0 ? errno : 0;
}

int readAt(int fd, FileOffset offset, char* into, std::size_t size, std::size_t& got) {
    got = 0;
    const long long position = _telli64(fd);
    if (position < 0 || _lseeki64(fd, offset, SEEK_SET) < 0) return errno;
    const int error = readSome(fd, into, size, got);
    if (_lseeki64(fd, position, SEEK_SET) < 0 && error == 0) return errno;
    return error;
}

int writeSome(int fd, const char* from, std::size_t size, std::size_t& put) {
    const int result = _write(fd, from, chunk(size));
    put = result > 0 ? static_cast<std::size_t>(result) : 0;
    return result < 0 ? errno : 0;
}

int fileLength(int fd, FileOffset& length) {
    length = _filelengthi64(fd);
    return length < 0 ? errno : 0;
}

int cutFileTo(int fd, FileOffset length) {
    return _chsize_s(fd, length);
}

int syncFile(int fd) {
    return _commit(fd) == 0 ? 0 : errno;
}

int closeFile(int fd) {
    return _close(fd) == 0 ? 0 : errno;
}

// CREATE_NEW semantics (_O_EXCL) refuse any name that already exists.
int createTemporary(const std::string& path, int& fd, std::string& temporary) {
    static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < CREATE_ATTEMPTS; ++attempt) {
        temporary = path + TEMPORARY_SUFFIX;
        for (std::size_t i = 0; i < TEMPORARY_LETTERS; ++i) {
            unsigned int random = 0;
            if (rand_s(&random) != 0) return EIO;
            temporary += LETTERS[random % (sizeof LETTERS - 1)];
        }
        fd = _open(temporary.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, NEW_FILE_MODE);
        if (fd >= 0) return 0;
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

// A file here has no owner the program could give it, and the only mode bit
// that matters, read-only, is refused before a replace.
int copyOwnership(int, const PathInfo&) {
    return 0;
}

// std::rename refuses to replace an existing file here; this replaces it in
// one step and returns once the move has reached the disk. Another copy that
// has the file open for a moment (reading it) makes the move fail with a
// sharing violation or access denied: tried again for up to a second.
int replacePath(const std::string& from, const std::string& to) {
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        if (MoveFileExA(from.c_str(), to.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return 0;
        }
        const DWORD error = GetLastError();
        const bool busy = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
        if (!busy || GetTickCount64() - start >= BUSY_WAIT_MS) return errorOfMove(error);
        Sleep(RETRY_MS);
    }
}

int removePath(const std::string& path) {
    return _unlink(path.c_str()) == 0 ? 0 : errno;
}

// The move is written through already.
int syncFolderOf(const std::string&) {
    return 0;
}

int listFolder(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : EACCES;
    do {
        names.emplace_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return 0;
}

// A folder cannot be locked here: the lock is the log's.
int openFolderForLock(const std::string&, int& fd) {
    fd = NO_FILE;
    return ENOTSUP;
}

// A lock on a handle opened for ordinary reads and writes cannot be waited
// for with a limit, so the first second is spent trying it again.
int lockFile(int fd, LockWait wait) {
    if (wait == LockWait::UNTIL_FREE) return tryLock(fd, 0) ? 0 : EIO;
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        if (tryLock(fd, LOCKFILE_FAIL_IMMEDIATELY)) return 0;
        if (GetLastError() != ERROR_LOCK_VIOLATION) return EIO;
        if (wait == LockWait::NONE || GetTickCount64() - start >= BUSY_WAIT_MS) return EWOULDBLOCK;
        Sleep(RETRY_MS);
    }
}

void unlockFile(int fd) {
    OVERLAPPED range = lockRange();
    UnlockFileEx(handleOf(fd), 0, 1, 0, &range);
}

// The console's control handler runs on a thread of its own and cannot be
// held back by a mask; the temporary it would leave is removed by the next
// copy that takes the lock.
void holdEndingSignals() {}
void releaseEndingSignals() {}

const char* platformLineEnd() {
    return "\r\n";
}
