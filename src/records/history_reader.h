// The newest records of the history log, found by reading it backwards from
// its end, so the viewer opens as fast on a log of ten million games as on
// one of a thousand.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

constexpr int MAX_RECORDS = 1000;
constexpr int LINES_PER_RECORD = 5;
// A line is kept up to this many bytes and the rest of it skipped, so an
// absurdly long line cannot exhaust memory.
constexpr std::size_t MAX_LINE_LENGTH = 1024;

// A complete record as the viewer shows it: its first lines, at most four,
// and its separator after them; the slots after the separator stay empty.
struct HistoryRecord {
    std::string lines[LINES_PER_RECORD];
};

// The newest MAX_RECORDS complete records of the log `name`, oldest first,
// exactly as reading the log from its start would keep them: a line is what
// comes before its "\n" (or before the end of the log), without the "\r"s
// that end it, kept up to MAX_LINE_LENGTH bytes, then without its NUL bytes
// (what a power cut may leave), a line of only NULs being no line; a
// byte-order mark at the log's start is no part of its first line; a record
// is every line up to and
// including a separator line, and the lines after the last separator belong
// to no record. The log is read up to its end as it is when opened. A read
// that fails ends the log at the start of the 64 kB block it was reading, as
// it ends a reading from the start, and the newest records are sought again
// before it; a part of the log older than the records found is never read,
// so a fault there goes unseen. False when there is no regular file to read.
bool readNewestRecords(const std::string& name, std::vector<HistoryRecord>& records);
