#ifdef _WIN32
#define _CRT_RAND_S  // rand_s: the system's random numbers, for the temporary's name
#endif

#include "records/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "console/pending_file.h"
#include "records/file_access.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
constexpr int CREATE_ATTEMPTS = 100;

// Creates a temporary of a random name beside `path`; CREATE_NEW semantics
// (_O_EXCL) refuse any name that already exists.
int createTemporary(const std::string& path, std::string& temporary) {
    for (int attempt = 0; attempt < CREATE_ATTEMPTS; ++attempt) {
        unsigned int random = 0;
        if (rand_s(&random) != 0) return -1;
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", random);
        temporary = path + suffix;
        const int fd = _open(temporary.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY,
                             _S_IREAD | _S_IWRITE);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

int checkWritable(const std::string& path) {
    if (_access(path.c_str(), 0) != 0) return 0;  // absent: it is created
    return _access(path.c_str(), 2) == 0 ? 0 : errno;
}

// The contents reach the disk before the rename, so a crash right after it
// finds the new file whole.
int syncFile(int fd) {
    return _commit(fd) == 0 ? 0 : errno;
}

// std::rename refuses to replace an existing file here; this replaces it in
// one step and returns once the move has reached the disk.
int moveOver(const std::string& from, const std::string& to) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return 0;
    }
    return GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
}

// The move is written through already.
int syncFolder(const std::string&) {
    return 0;
}
#else
// The file's own mode, or for a new file what any new file gets (0666 less
// the umask), not the 0600 of a temporary.
int modeFor(const std::string& path, mode_t& mode) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) {
        if (errno != ENOENT) return errno;
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
        return 0;
    }
    if (!S_ISREG(info.st_mode)) return -1;
    mode = info.st_mode & 07777;
    return 0;
}

int createTemporary(const std::string& path, std::string& temporary) {
    temporary = path + ".XXXXXX";
    return mkstemp(temporary.data());  // O_CREAT | O_EXCL, a name no one can guess
}

int checkWritable(const std::string& path) {
    if (access(path.c_str(), F_OK) != 0) return 0;  // absent: it is created
    return access(path.c_str(), W_OK) == 0 ? 0 : errno;
}

// The contents reach the disk before the rename, so a crash right after it
// finds the new file whole.
int syncFile(int fd) {
    return fsync(fd) == 0 ? 0 : errno;
}

int moveOver(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// A rename lives in the folder, so the folder too must reach the disk before
// a power cut is sure to find the new file. A file system that cannot sync a
// folder (EINVAL) keeps its renames some other way. A folder the player may
// write but not read (0333) cannot be opened to sync; the file is replaced
// all the same, so that is no failure either.
int syncFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    const int error = fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    close(fd);
    return error;
}
#endif

// Fills the temporary, gives it its mode, and renames it over `path`.
int fillAndMove(int fd, const std::string& temporary, const std::string& path,
                const std::string& contents, int mode) {
    const std::string text = withPlatformLineEnds(contents);
    int error = writeFully(fd, text.data(), text.size());
    if (error == 0) error = syncFile(fd);
#ifndef _WIN32
    if (error == 0 && fchmod(fd, static_cast<mode_t>(mode)) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
#else
    (void)mode;
    if (_close(fd) != 0 && error == 0) error = errno;
#endif
    if (error == 0) error = moveOver(temporary, path);
    return error;
}

}  // namespace

std::string replaceFile(const std::string& name, const std::string& contents) {
    std::string reason;
    const std::string path = resolvePath(name, reason);
    if (path.empty()) return reason;
    int mode = 0;
#ifndef _WIN32
    mode_t fileMode = 0;
    const int modeError = modeFor(path, fileMode);
    if (modeError < 0) return failureReason(name, "not a regular file");
    if (modeError > 0) return failureReason(name, modeError);
    mode = static_cast<int>(fileMode);
#endif
    // What the player may not write is left as it is, even where the folder
    // would let a rename replace it.
    if (const int error = checkWritable(path)) return failureReason(name, error);

    std::string temporary;
    const int fd = createTemporary(path, temporary);
    if (fd < 0) return failureReason(name, errno);
    notePendingFile(temporary.c_str());  // a terminating signal removes it
    const int error = fillAndMove(fd, temporary, path, contents, mode);
    if (error != 0) std::remove(temporary.c_str());
    clearPendingFile();
    if (error != 0) return failureReason(name, error);
    const int syncError = syncFolder(path);
    return syncError == 0 ? "" : failureReason(name, syncError);
}
