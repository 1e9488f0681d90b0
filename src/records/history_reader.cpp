#include "records/history_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "records/file_access.h"
#include "records/history.h"

namespace {

// ===== The log's bytes, a block at a time from the end =====

// Blocks start at multiples of this size, as a reading from the start would
// cut the log, so a read that fails ends the log at the same place either way.
constexpr FileOffset BLOCK = 1 << 16;
constexpr FileOffset KEPT = static_cast<FileOffset>(MAX_LINE_LENGTH);

// One block of the log and the bytes after it that a line starting in the
// block may keep, so a kept line is always whole in `data`.
struct Window {
    int fd = NO_FILE;
    FileOffset end = 0;    // where the log ends for this reading
    FileOffset start = 0;  // the log's offset of data[0]
    bool failed = false;   // a read failed: read again, up to the new `end`
    std::vector<char> data = std::vector<char>(static_cast<std::size_t>(BLOCK + KEPT));
};

// `size` bytes from `offset`, or as many as come before the end of the file:
// their count, or -1 when a read fails.
FileOffset readBytesAt(int fd, FileOffset offset, char* into, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        std::size_t got = 0;
        const FileOffset at = offset + static_cast<FileOffset>(done);
        if (readAt(fd, at, into + done, size - done, got) != 0) return -1;
        if (got == 0) break;
        done += got;
    }
    return static_cast<FileOffset>(done);
}

// A read that fails ends the log at the block it was reading; one that finds
// the log shorter than it was ends it where its bytes end.
bool loadBlock(Window& window, FileOffset blockStart) {
    const FileOffset want = std::min(BLOCK + KEPT, window.end - blockStart);
    const FileOffset got =
        readBytesAt(window.fd, blockStart, window.data.data(), static_cast<std::size_t>(want));
    if (got == want) {
        window.start = blockStart;
        return true;
    }
    window.end = got < 0 ? blockStart : blockStart + got;
    window.failed = true;
    return false;
}

// Makes the byte before `at` readable; false at the log's start, or when a
// read failed.
bool reachBefore(Window& window, FileOffset at) {
    if (at > window.start) return true;
    if (at <= 0) return false;
    return loadBlock(window, (at - 1) / BLOCK * BLOCK);
}

// ===== Scanning backwards, eight bytes at a time where it can =====

constexpr std::uint64_t ONES = 0x0101010101010101;  // one in each byte
constexpr std::uint64_t LOW_BITS = 0x7F7F7F7F7F7F7F7F;
constexpr std::uint64_t HIGH_BITS = 0x8080808080808080;

// The bytes of `word` that equal `byte`, each marked by its top bit.
std::uint64_t bytesEqual(std::uint64_t word, unsigned char byte) {
    const std::uint64_t x = word ^ (ONES * byte);
    return ~(((x & LOW_BITS) + LOW_BITS) | x | LOW_BITS);
}

int countMarked(std::uint64_t marks) {
    return static_cast<int>(((marks >> 7) * ONES) >> 56);
}

std::uint64_t wordEndingAt(const Window& window, std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, window.data.data() + at - 8, sizeof word);
    return word;
}

// Moves back from `at` over the "\r" and "\n" bytes before it, counting the
// "\n"s in `newlines`; where they start.
FileOffset skipLineEnds(Window& window, FileOffset at, FileOffset& newlines) {
    while (reachBefore(window, at)) {
        const char* bytes = window.data.data();
        auto i = static_cast<std::size_t>(at - window.start);
        for (; i >= 8; i -= 8) {
            const std::uint64_t word = wordEndingAt(window, i);
            const std::uint64_t breaks = bytesEqual(word, '\n');
            if ((breaks | bytesEqual(word, '\r')) != HIGH_BITS) break;
            newlines += countMarked(breaks);
        }
        for (; i > 0 && (bytes[i - 1] == '\n' || bytes[i - 1] == '\r'); --i) {
            if (bytes[i - 1] == '\n') ++newlines;
        }
        at = window.start + static_cast<FileOffset>(i);
        if (i > 0) break;
    }
    return at;
}

// The offset of the last "\n" before `at`, or -1 when there is none.
FileOffset lastNewlineBefore(Window& window, FileOffset at) {
    while (reachBefore(window, at)) {
        const char* bytes = window.data.data();
        auto i = static_cast<std::size_t>(at - window.start);
        while (i >= 8 && bytesEqual(wordEndingAt(window, i), '\n') == 0) i -= 8;
        while (i > 0 && bytes[i - 1] != '\n') --i;
        if (i > 0) return window.start + static_cast<FileOffset>(i) - 1;
        at = window.start;
    }
    return -1;
}

// ===== Records, gathered from their last line to their first =====

constexpr int FIRST_LINES = LINES_PER_RECORD - 1;  // kept before the separator

struct Gathering {
    std::vector<HistoryRecord> newestFirst;
    bool inRecord = false;  // a separator was seen: the lines before it are a record's
    // The record's earliest lines so far, in file order: the ones a reading
    // from the start keeps.
    std::string first[FIRST_LINES];
    int kept = 0;
};

// A line that comes before every line the record has so far.
void takeEarlierLine(Gathering& gathering, const char* text, std::size_t length) {
    if (!gathering.inRecord) return;
    for (int i = std::min(gathering.kept, FIRST_LINES - 1); i > 0; --i) {
        gathering.first[i].swap(gathering.first[i - 1]);
    }
    gathering.first[0].assign(text, length);
    gathering.kept = std::min(gathering.kept + 1, FIRST_LINES);
}

void takeBlankLines(Gathering& gathering, FileOffset count) {
    for (FileOffset i = 0; i < std::min<FileOffset>(count, FIRST_LINES); ++i) {
        takeEarlierLine(gathering, "", 0);
    }
}

// The record's first lines are all in: it is complete.
void closeRecord(Gathering& gathering) {
    if (!gathering.inRecord) return;
    HistoryRecord record;
    for (int i = 0; i < gathering.kept; ++i) record.lines[i] = std::move(gathering.first[i]);
    record.lines[gathering.kept] = HISTORY_SEPARATOR;
    gathering.newestFirst.push_back(std::move(record));
    for (std::string& line : gathering.first) line.clear();
    gathering.kept = 0;
}

// False once the newest MAX_RECORDS are complete. NUL bytes are no text:
// where a power cut left zeros in place of a record's bytes they are dropped,
// and a line of nothing else is no line at all.
bool takeLine(Gathering& gathering, const char* text, std::size_t length) {
    if (std::memchr(text, '\0', length) != nullptr) {
        std::string kept;
        for (std::size_t i = 0; i < length; ++i) {
            if (text[i] != '\0') kept += text[i];
        }
        return kept.empty() || takeLine(gathering, kept.data(), kept.size());
    }
    static const std::size_t separatorLength = std::strlen(HISTORY_SEPARATOR);
    if (length != separatorLength || std::memcmp(text, HISTORY_SEPARATOR, length) != 0) {
        takeEarlierLine(gathering, text, length);
        return true;
    }
    closeRecord(gathering);
    gathering.inRecord = true;
    return gathering.newestFirst.size() < static_cast<std::size_t>(MAX_RECORDS);
}

// ===== The reading =====

bool startsWithMark(const Window& window) {
    return window.start == 0 && window.end >= static_cast<FileOffset>(BYTE_ORDER_MARK_SIZE) &&
           std::memcmp(window.data.data(), BYTE_ORDER_MARK, BYTE_ORDER_MARK_SIZE) == 0;
}

// Takes the line whose kept bytes end at `contentEnd` (a "\r" or "\n" or the
// log's end follows): finds where it starts. False once the records are all
// in; `lineEnd` becomes the "\n" before the line, -1 at the log's start.
bool takeLineEndingAt(Window& window, Gathering& gathering, FileOffset contentEnd,
                      FileOffset& lineEnd) {
    lineEnd = lastNewlineBefore(window, contentEnd);
    if (window.failed) return false;
    FileOffset from = lineEnd + 1;
    if (from == 0 && startsWithMark(window)) from = static_cast<FileOffset>(BYTE_ORDER_MARK_SIZE);
    const FileOffset length = std::min(contentEnd - from, KEPT);
    return takeLine(gathering, window.data.data() + (from - window.start),
                    static_cast<std::size_t>(length));
}

// Gathers the records from window.end back; false when a read failed and the
// log is to be read again up to its new end. A "\n" that ends the log is
// taken here for the end of one more blank line after it, which, like every
// line after the last separator, belongs to no record.
bool gatherFromEnd(Window& window, Gathering& gathering) {
    FileOffset lineEnd = window.end;
    while (lineEnd >= 0) {
        // The lines wholly inside a run of line ends are blank; the run's
        // first "\r"s, if any, end the line before it.
        FileOffset blanks = 0;
        const FileOffset contentEnd = skipLineEnds(window, lineEnd, blanks);
        if (window.failed) return false;
        takeBlankLines(gathering, blanks);
        if (contentEnd == 0) {
            takeBlankLines(gathering, 1);
            break;
        }
        if (!takeLineEndingAt(window, gathering, contentEnd, lineEnd)) return !window.failed;
    }
    closeRecord(gathering);  // the log's first record starts at its start
    return true;
}

}  // namespace

bool readNewestRecords(const std::string& name, std::vector<HistoryRecord>& records) {
    std::string reason;
    bool missing = false;
    Window window;
    window.fd = openRegularFile(name, OpenFor::READ, reason, missing);
    if (window.fd == NO_FILE) return false;
    FileOffset length = 0;
    if (fileLength(window.fd, length) == 0) window.end = length;
    Gathering gathering;
    for (;;) {
        gathering = Gathering{};
        window.start = window.end;
        window.failed = false;
        if (gatherFromEnd(window, gathering)) break;
    }
    closeFile(window.fd);
    records.assign(std::make_move_iterator(gathering.newestFirst.rbegin()),
                   std::make_move_iterator(gathering.newestFirst.rend()));
    return true;
}
