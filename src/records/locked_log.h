// The history log appended to under the records lock (records_lock.h).
#pragma once

#include <string>

// Appends `record` (complete lines, the platform's line ends) to the regular
// file `name`, creating it if absent, whole or not at all, and syncs it to the
// disk. What a crash left after the last separator line is dealt with first:
// the torn beginning of a record is cut back, anything else (a note written by
// hand) is kept, and the record starts on a line of its own. "" on success,
// else the reason, with the log as it was.
std::string appendToLog(const std::string& name, const std::string& record, const char* separator);
