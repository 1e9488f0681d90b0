/*
 * Puts the statistics table on disk by replacing the file, either directly or by preparing and
 * then committing.
 */
#include "support/statistics_file.h"

#include "records/file_replace.h"
#include "records/record_files.h"
#include "records/statistics.h"

std::string saveStatistics() {
    return replaceFile(STATS_FILE, statisticsText());
}

std::string updateStatistics(const Game& game, int blackCount, int whiteCount) {
    Replacement table;
    const std::string reason = prepareStatistics(table, game, blackCount, whiteCount);
    // An empty reason means the table was prepared; any other skips the commit and goes to the
    // caller.
    return reason.empty() ? commitReplacement(table) : reason;
}
