#include "support/forward_history.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "records/file_access.h"
#include "records/history.h"

namespace {

bool allReturns(const char* from, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        if (from[i] != '\r') return false;
    }
    return true;
}

bool fillBuffer(LineReader& reader) {
    if (reader.fd == NO_FILE) return false;
    std::size_t got = 0;
    if (readAt(reader.fd, reader.offset, reader.buffer, sizeof reader.buffer, got) != 0 ||
        got == 0) {
        closeLineReader(reader);
        return false;
    }
    reader.offset += static_cast<long long>(got);
    reader.at = 0;
    reader.end = got;
    return true;
}

// Keeps the newest MAX_RECORDS complete records of the log, in file order, in
// a ring of one slot more (the record being read). A record with more lines
// than the table holds keeps its first four and its separator.
constexpr std::size_t RING_SLOTS = MAX_RECORDS + 1;

struct RecordRing {
    std::vector<HistoryRecord> slots = std::vector<HistoryRecord>(RING_SLOTS);
    std::size_t next = 0;   // the slot the record being read fills
    std::size_t count = 0;  // complete records kept
};

void closeRecord(RecordRing& ring) {
    ring.next = (ring.next + 1) % RING_SLOTS;
    if (ring.count < static_cast<std::size_t>(MAX_RECORDS)) ++ring.count;
    for (std::string& line : ring.slots[ring.next].lines) line.clear();
}

std::vector<HistoryRecord> oldestFirst(RecordRing& ring) {
    std::vector<HistoryRecord> records;
    records.reserve(ring.count);
    const std::size_t first = (ring.next + RING_SLOTS - ring.count) % RING_SLOTS;
    for (std::size_t i = 0; i < ring.count; ++i) {
        records.push_back(std::move(ring.slots[(first + i) % RING_SLOTS]));
    }
    return records;
}

std::vector<HistoryRecord> readHistory(LineReader& in) {
    RecordRing ring;
    int k = 0;
    std::string line;
    while (readLine(in, line, MAX_LINE_LENGTH)) {
        // NUL bytes are dropped, and a line of nothing else is no line.
        const std::size_t read = line.size();
        line.erase(std::remove(line.begin(), line.end(), '\0'), line.end());
        if (read > 0 && line.empty()) continue;
        HistoryRecord& current = ring.slots[ring.next];
        if (line == HISTORY_SEPARATOR) {
            current.lines[k < LINES_PER_RECORD ? k : LINES_PER_RECORD - 1] = line;
            closeRecord(ring);
            k = 0;
        } else if (k < LINES_PER_RECORD - 1) {
            current.lines[k++].swap(line);
        } else {
            k = LINES_PER_RECORD;  // past the table: dropped
        }
    }
    return oldestFirst(ring);
}

}  // namespace

bool openLineReader(LineReader& reader, const std::string& name, std::string& reason) {
    bool missing = false;
    reader.fd = openRegularFile(name, OpenFor::READ, reason, missing);
    reader.offset = 0;
    reader.atStart = true;
    reader.at = reader.end = 0;
    return reader.fd != NO_FILE;
}

bool readLine(LineReader& reader, std::string& line, std::size_t maxLength) {
    line.clear();
    if (reader.at == reader.end && !fillBuffer(reader)) return false;
    if (reader.atStart) {
        reader.atStart = false;
        if (reader.end >= 3 && std::memcmp(reader.buffer, "\xEF\xBB\xBF", 3) == 0) reader.at = 3;
    }
    // The line is kept up to one byte past maxLength, so that a "\r" after
    // maxLength bytes can still be told from one more byte of the line.
    bool cut = false;  // bytes other than "\r" were skipped past what is kept
    for (;;) {
        const char* from = reader.buffer + reader.at;
        const std::size_t left = reader.end - reader.at;
        const char* newline = static_cast<const char*>(std::memchr(from, '\n', left));
        const std::size_t length = newline != nullptr ? newline - from : left;
        const std::size_t room = maxLength + 1 > line.size() ? maxLength + 1 - line.size() : 0;
        line.append(from, length < room ? length : room);
        if (length > room) cut = cut || !allReturns(from + room, length - room);
        reader.at += length;
        if (newline != nullptr) {
            ++reader.at;
            break;
        }
        if (!fillBuffer(reader)) break;
    }
    while (!cut && !line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > maxLength) line.resize(maxLength);
    return true;
}

void closeLineReader(LineReader& reader) {
    if (reader.fd != NO_FILE) closeFile(reader.fd);
    reader.fd = NO_FILE;
    reader.at = reader.end = 0;
}

bool readHistoryForward(const std::string& name, std::vector<HistoryRecord>& records) {
    // The reader's buffer is too big for a test thread's stack.
    const auto in = std::make_unique<LineReader>();
    std::string reason;
    if (!openLineReader(*in, name, reason)) return false;
    records = readHistory(*in);
    closeLineReader(*in);
    return true;
}

std::string firstDifference(const std::vector<HistoryRecord>& fromEnd,
                            const std::vector<HistoryRecord>& fromStart) {
    if (fromEnd.size() != fromStart.size()) {
        return std::to_string(fromEnd.size()) + " records from the end, " +
               std::to_string(fromStart.size()) + " from the start";
    }
    for (std::size_t r = 0; r < fromEnd.size(); ++r) {
        for (int k = 0; k < LINES_PER_RECORD; ++k) {
            if (fromEnd[r].lines[k] == fromStart[r].lines[k]) continue;
            return "record " + std::to_string(r) + ", line " + std::to_string(k) + ": \"" +
                   fromEnd[r].lines[k].substr(0, 80) + "\" from the end, \"" +
                   fromStart[r].lines[k].substr(0, 80) + "\" from the start";
        }
    }
    return "";
}
