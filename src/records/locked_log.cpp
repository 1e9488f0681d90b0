#include "records/locked_log.h"

#include <cerrno>
#include <cstring>

#include "records/file_access.h"
#include "records/file_system.h"

namespace {

// More than any torn record could hold (five lines, names of at most 31
// bytes): a longer tail after the last separator was written by hand.
constexpr FileOffset TAIL_WINDOW = 4096;

// The lines a record starts with, in order; the fifth is its separator.
const char* const RECORD_LEADS[] = {"Date: ", "Player 1: ", "Player 2: ", "Winner: "};
constexpr std::size_t LEAD_COUNT = sizeof RECORD_LEADS / sizeof RECORD_LEADS[0];

bool isPrefixOf(const std::string& part, const std::string& whole) {
    return whole.compare(0, part.size(), part) == 0;
}

// Whether `line` (its "\r" dropped) can be line `index` of a record: a
// finished line starts with that line's lead; the last, unfinished one may
// also be cut inside it. A separator is never finished here: the tail starts
// after the last one.
bool fitsRecordLine(std::string line, std::size_t index, bool finished, const char* separator) {
    while (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string lead = index < LEAD_COUNT ? RECORD_LEADS[index] : separator;
    if (index == LEAD_COUNT) return !finished && isPrefixOf(line, lead);
    return isPrefixOf(lead, line) || (!finished && isPrefixOf(line, lead));
}

// Whether `tail`, the bytes after the last separator line, is the beginning
// of one record: a "Date: " line or a part of one, then at most the record's
// next lines, the last possibly unfinished. Such bytes belong to no complete
// record, are never shown, and would merge with the next record.
bool isTornRecord(const std::string& tail, const char* separator) {
    std::size_t index = 0;
    // Where the disk shows zeros for what a power cut kept from it, the end
    // of a record (or all of it) reads back as NUL bytes.
    const std::size_t written = tail.find_last_not_of('\0');
    if (written == std::string::npos) return !tail.empty();
    if (written + 1 < tail.size()) return isTornRecord(tail.substr(0, written + 1), separator);
    for (std::size_t at = 0; at < tail.size(); ++index) {
        const std::size_t end = tail.find('\n', at);
        const bool finished = end != std::string::npos;
        const std::string line = tail.substr(at, finished ? end - at : std::string::npos);
        if (index > LEAD_COUNT || !fitsRecordLine(line, index, finished, separator)) return false;
        at = finished ? end + 1 : tail.size();
    }
    return index > 0;
}

// Where the bytes after the last separator line start within `window`, the
// log's last bytes (`whole` when they are all of it); npos when there is no
// separator line in it.
std::size_t afterLastSeparator(const std::string& window, bool whole, const char* separator) {
    const std::size_t length = std::strlen(separator);
    for (std::size_t at = window.rfind(separator); at != std::string::npos;
         at = at == 0 ? std::string::npos : window.rfind(separator, at - 1)) {
        const bool lineStart = at == 0 ? whole : window[at - 1] == '\n';
        std::size_t end = at + length;
        while (end < window.size() && window[end] == '\r') ++end;
        if (!lineStart || (end < window.size() && window[end] != '\n')) continue;
        return end < window.size() ? end + 1 : end;
    }
    return std::string::npos;
}

// The log's last bytes, at most TAIL_WINDOW of them, from `start`.
int readWindow(int fd, FileOffset length, FileOffset& start, std::string& window) {
    start = length > TAIL_WINDOW ? length - TAIL_WINDOW : 0;
    window.assign(static_cast<std::size_t>(length - start), '\0');
    std::size_t done = 0;
    while (done < window.size()) {
        std::size_t got = 0;
        const int error = readAt(fd, start + static_cast<FileOffset>(done), &window[done],
                                 window.size() - done, got);
        if (error != 0) return error;
        if (got == 0) break;
        done += got;
    }
    window.resize(done);
    return 0;
}

// Makes the log end where a new record can follow: a torn record cut back,
// and `lineEnd` set to what must come before the record so that it starts on
// a line of its own. `length` becomes where the append starts.
int prepareTail(int fd, FileOffset& length, std::string& lineEnd, const char* separator) {
    lineEnd.clear();
    if (length == 0) return 0;
    FileOffset start = 0;
    std::string window;
    if (const int error = readWindow(fd, length, start, window)) {
        // A log the player may write but not read is appended to unchecked.
        return error == EBADF ? 0 : error;
    }
    const bool whole = start == 0;
    const std::size_t after = afterLastSeparator(window, whole, separator);
    const std::size_t from = after != std::string::npos ? after : whole ? 0 : window.size();
    if ((after != std::string::npos || whole) && isTornRecord(window.substr(from), separator)) {
        if (const int error = cutFileTo(fd, start + static_cast<FileOffset>(from))) return error;
        length = start + static_cast<FileOffset>(from);
        window.resize(from);
    }
    if (!window.empty() && window.back() != '\n') lineEnd = platformLineEnd();
    return 0;
}

// Writes `text` at the log's end and syncs it; on any failure the log is cut
// back to `length`, as it was, and that is synced too, so that a power cut
// cannot bring back the record the player is told is missing.
int appendSynced(int fd, FileOffset length, const std::string& text) {
    int error = writeFully(fd, text.data(), text.size());
    if (error == 0) error = syncFile(fd);
    if (error != 0 && cutFileTo(fd, length) == 0) syncFile(fd);
    return error;
}

// The path of the log `name` when it is still to be created, else "". A new
// log's folder is synced once the record is: whatever becomes of the table,
// the log's name then reaches the disk with the record in it. That sync's
// failure is no failed record: every read finds the log.
std::string pathIfMissing(const std::string& name) {
    std::string reason;
    const std::string path = resolvePath(name, reason);
    PathInfo info;
    const bool missing = inspectPath(path, info) == 0 && info.kind == PathKind::MISSING;
    return path.empty() || !missing ? "" : path;
}

}  // namespace

std::string appendToLog(const std::string& name, const std::string& record, const char* separator) {
    std::string reason;
    bool missing = false;
    const std::string created = pathIfMissing(name);
    const int fd = openRegularFile(name, OpenFor::APPEND, reason, missing);
    if (fd == NO_FILE) return reason;
    // Under the lock nobody else appends, so the length now is where the
    // record starts.
    FileOffset length = 0;
    std::string lineEnd;
    int error = fileLength(fd, length);
    if (error == 0) error = prepareTail(fd, length, lineEnd, separator);
    if (error == 0) error = appendSynced(fd, length, lineEnd + record);
    // A close that fails after the sync loses nothing: the record is on the
    // disk, and telling it lost would be false.
    closeFile(fd);
    if (!created.empty()) syncFolderOf(created);
    return error == 0 ? "" : failureReason(name, error);
}
