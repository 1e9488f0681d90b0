// A log held open for appending under an exclusive lock, so that copies of
// the program in one folder take their turns with it.
#pragma once

#include <string>

struct LockedLog {
    int fd = -1;
};

// Opens the regular file `name` for appending, creating it if absent, and
// waits a while for its lock (a lock held for longer, by whatever, is waited
// out no further: the log is then used without it). "" on success, else the
// reason.
std::string openLockedLog(LockedLog& log, const std::string& name);

// Appends `text` whole or not at all: a short write (a full disk, a size
// limit) cuts the file back to its length before it. "" or the reason.
std::string appendWhole(LockedLog& log, const std::string& name, const std::string& text);

// Releases the lock and closes the log; nothing when it is not open.
void closeLockedLog(LockedLog& log);
