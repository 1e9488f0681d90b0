// Opening the game's three files without trusting the folder they sit in:
// only regular files are read or written, a symbolic link is followed only
// when it belongs to the player, and every failure comes back as a reason of
// the form "stats.txt: Permission denied".
#pragma once

#include <cstddef>
#include <string>

// How much of a file the whole-file reader takes; the loaders stop long
// before it on any file the game wrote.
constexpr std::size_t MAX_FILE_READ = std::size_t{1} << 20;

// `name`, ": " and the C library's text for `error`.
std::string failureReason(const std::string& name, int error);
// `name`, ": " and `what`, for a failure that has no error number.
std::string failureReason(const std::string& name, const char* what);

// The path that reading or writing `name` acts on: `name` itself, or the
// target of a link of the player's own. "" with `reason` set when `name` is a
// link that belongs to someone else, or a chain of links too long to follow.
std::string resolvePath(const std::string& name, std::string& reason);

enum class ReadOutcome { READ, MISSING, FAILED };

// The whole of the regular file `name` (its first MAX_FILE_READ bytes), with
// a UTF-8 byte-order mark at its start dropped and the "\r"s that end a line
// (CR LF, as Windows editors write it) removed.
// MISSING when there is no such file; FAILED, with `reason`, when there is
// one that cannot be read.
ReadOutcome readTextFile(const std::string& name, std::string& text, std::string& reason);

enum class FileUse { READ, APPEND };

// Opens the regular file `name` for reading, or for appending (creating it
// if absent); -1 with `reason` when it cannot be opened or is not a regular
// file. `missing` tells a file that does not exist. The descriptor is the
// platform's own (the C runtime's on Windows, in binary mode).
int openRegularFile(const std::string& name, FileUse use, std::string& reason, bool& missing);
void closeFile(int fd);

// The size in bytes of the open file `fd`, -1 when it cannot be told.
long long fileSize(int fd);
// Reads `size` bytes of `fd` from `offset` on, or as many as there are before
// the end of the file: their count, or -1 when a read fails.
long long readAt(int fd, long long offset, char* into, std::size_t size);

// Writes all `size` bytes to `fd`: 0, or the error (a write that makes no
// progress counts as a full disk, ENOSPC).
int writeFully(int fd, const char* data, std::size_t size);

// `text` as the files hold it: the descriptors are in binary mode, so on
// Windows each "\n" gets the platform's "\r" before it; elsewhere unchanged.
std::string withPlatformLineEnds(std::string text);
