// The one seam to the operating system's files, implemented once per
// platform (file_system_posix.cpp, file_system_windows.cpp), so the rest of
// records/ is the same code everywhere. Each call is the system's own,
// wrapped once: retried when a signal interrupts it (close excepted), and
// giving back the error number that stopped it, 0 when none did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A descriptor of an open file: the system's own, or on Windows the C
// runtime's, in binary mode. -1 is none.
constexpr int NO_FILE = -1;

// A position or a length in a file, 64 bits wide on every system.
using FileOffset = std::int64_t;

// What a path names, the path's last link not followed (on Windows, where
// links are left to the system, what the system finds there).
enum class PathKind { MISSING, REGULAR, LINK, OTHER };

// A file's kind, and for a file that exists its permission bits and owner,
// which a replacement is given.
struct PathInfo {
    PathKind kind = PathKind::MISSING;
    std::uint32_t mode = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    bool ownedByPlayer = true;  // its owner is the user the program runs as
};

// Which file or folder a path names, the same for every name it has: the
// order in which locks on several of them are taken.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t node = 0;
};

// The identity of what `path` leads to, its links followed.
int identifyPath(const std::string& path, FileIdentity& identity);

// The kind and ownership of `path` itself; MISSING (and 0) when nothing is
// there.
int inspectPath(const std::string& path, PathInfo& info);
// The same of an open file.
int inspectFile(int fd, PathInfo& info);
// The text of the link `path`.
int readLinkText(const std::string& path, std::string& target);
// Whether the player may write `path`; 0 too when it does not exist.
int checkWritable(const std::string& path);
// The permission bits a new file gets (0666 less the umask).
std::uint32_t newFileMode();

enum class OpenFor { READ, APPEND };

// Opens `path` without following a link at its end and without waiting for
// anything (a FIFO's other end). APPEND creates a missing file and opens it
// for reading too, where the player may read it. A link there gives ELOOP,
// whatever the system's own error for it.
int openFile(const std::string& path, OpenFor use, int& fd);
// Up to `size` bytes; `got` is 0 at the end of the file.
int readSome(int fd, char* into, std::size_t size, std::size_t& got);
// Up to `size` bytes from `offset`, the file's position left as it was.
int readAt(int fd, FileOffset offset, char* into, std::size_t size, std::size_t& got);
int writeSome(int fd, const char* from, std::size_t size, std::size_t& put);
int fileLength(int fd, FileOffset& length);
int cutFileTo(int fd, FileOffset length);
// The file's bytes on the disk itself, not in a cache on the way to it.
int syncFile(int fd);
// Closes `fd` whatever the result: the error says whether all that was
// written reached the file.
int closeFile(int fd);

// A temporary's name: its file's, TEMPORARY_SUFFIX, then TEMPORARY_LETTERS
// letters or digits no one can predict.
constexpr const char* TEMPORARY_SUFFIX = ".tmp.";
constexpr std::size_t TEMPORARY_LETTERS = 6;

// Creates a new file by a temporary's name for `path`, exclusively, never
// through a name someone else put there.
int createTemporary(const std::string& path, int& fd, std::string& temporary);
// Gives the file the permission bits of `like`, and its owner and group as
// far as the program may set them.
int copyOwnership(int fd, const PathInfo& like);
// Puts `from` in the place of `to` in one step.
int replacePath(const std::string& from, const std::string& to);
int removePath(const std::string& path);
// The folder holding `path`, synced so that a rename in it survives a power
// cut. A file system that cannot sync a folder gives 0.
int syncFolderOf(const std::string& path);
// The names in `folder`.
int listFolder(const std::string& folder, std::vector<std::string>& names);

// ---- Locks ------------------------------------------------------------------

// A descriptor of `folder` itself that a lock can be taken on; ENOTSUP where
// the system locks no folder.
int openFolderForLock(const std::string& folder, int& fd);

enum class LockWait { NONE, ONE_SECOND, UNTIL_FREE };

// An exclusive lock on `fd`, shared with every other copy of the program.
// EWOULDBLOCK when another holds it and the wait ran out.
int lockFile(int fd, LockWait wait);
void unlockFile(int fd);

// Holds back the signals that end or stop the program (not those of a
// crash) until the release, so that files being changed are left whole;
// they act as soon as it comes. One hold at a time: the release puts back
// the signal mask from before it.
void holdEndingSignals();
void releaseEndingSignals();

// ---- Text -------------------------------------------------------------------

// How the platform's text files end a line: "\n", or "\r\n" on Windows.
const char* platformLineEnd();
