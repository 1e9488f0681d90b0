// The history log read from its start to its end, line by line: how the
// viewer read it before it read from the end, kept as the reference that the
// reading from the end must agree with, record for record.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "records/history_reader.h"

// A regular file read line by line through a buffer of its own, in bounded
// memory whatever the file holds.
struct LineReader {
    int fd = -1;
    long long offset = 0;  // of the next read
    bool atStart = true;   // a byte-order mark may still come
    std::size_t at = 0;
    std::size_t end = 0;
    char buffer[1 << 16];
};

// Opens the regular file `name` for reading; false, with `reason`, when it is
// missing or cannot be read.
bool openLineReader(LineReader& reader, const std::string& name, std::string& reason);
// The next line without its "\n" (nor the "\r"s before it), kept up to
// `maxLength` bytes, the rest skipped; false at the end of the file. A read
// error ends the file where it happened.
bool readLine(LineReader& reader, std::string& line, std::size_t maxLength);
void closeLineReader(LineReader& reader);

// The newest MAX_RECORDS complete records of the log `name`, oldest first,
// read from its start; false when it cannot be opened.
bool readHistoryForward(const std::string& name, std::vector<HistoryRecord>& records);

// Where two readings of a log part: "" when they hold the same records, line
// for line; else the first record or line that differs.
std::string firstDifference(const std::vector<HistoryRecord>& fromEnd,
                            const std::vector<HistoryRecord>& fromStart);
