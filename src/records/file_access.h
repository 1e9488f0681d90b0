// Opening the game's three files without trusting the folder they sit in:
// only regular files are read or written, a symbolic link is followed only
// when it belongs to the player, and every failure comes back as a reason of
// the form "stats.txt: Permission denied".
#pragma once

#include <cstddef>
#include <string>

#include "records/file_system.h"

// How much of a file the whole-file reader takes; the loaders stop long
// before it on any file the game wrote.
constexpr std::size_t MAX_FILE_READ = std::size_t{1} << 20;

// What a Windows editor may put before a file's first byte (UTF-8's
// byte-order mark): no part of any record, and dropped wherever it is read.
constexpr char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";
constexpr std::size_t BYTE_ORDER_MARK_SIZE = sizeof BYTE_ORDER_MARK - 1;

// `name`, ": " and the C library's text for `error`.
std::string failureReason(const std::string& name, int error);
// `name`, ": " and `what`, for a failure that has no error number.
std::string failureReason(const std::string& name, const char* what);

// The path that reading or writing `name` acts on: `name` itself, or the
// target of a link of the player's own. "" with `reason` set when `name` is a
// link that belongs to someone else, or a chain of links too long to follow.
std::string resolvePath(const std::string& name, std::string& reason);

enum class FileReadOutcome { READ, MISSING, FAILED, TOO_BIG };

// The whole of the regular file `name`, with a UTF-8 byte-order mark at its
// start dropped and the "\r"s that end a line (CR LF, as Windows editors
// write it) removed. MISSING when there is no such file; FAILED, with
// `reason`, when there is one that cannot be read; TOO_BIG, with EFBIG's
// reason and its first MAX_FILE_READ bytes, when it goes on past them.
FileReadOutcome readTextFile(const std::string& name, std::string& text, std::string& reason);

// Opens the regular file `name` for reading, or for appending (creating it
// if absent); -1 with `reason` when it cannot be opened or is not a regular
// file. `missing` tells a file that does not exist; `error`, if given, is the
// error number of the reason, 0 for what is not a regular file. The
// descriptor is the seam's (records/file_system.h), closed with its
// closeFile.
int openRegularFile(const std::string& name, OpenFor use, std::string& reason, bool& missing,
                    int* error = nullptr);

// Writes all `size` bytes to `fd`: 0, or the error (a write that makes no
// progress counts as a full disk, ENOSPC).
int writeFully(int fd, const char* data, std::size_t size);

// `text` as the files hold it: the descriptors are in binary mode, so each
// "\n" becomes the platform's line end (CR LF on Windows).
std::string withPlatformLineEnds(std::string text);
