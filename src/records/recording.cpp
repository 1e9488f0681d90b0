#include "records/recording.h"

#include <string>
#include <vector>

#include "records/file_replace.h"
#include "records/history.h"
#include "records/locked_log.h"
#include "records/record_files.h"
#include "records/records_lock.h"
#include "records/statistics.h"

std::vector<std::string> recordFinishedGame(const Game& game, int blackCount, int whiteCount) {
    // One lock over the whole of it, so two copies finishing at once record
    // one after the other and neither drops the other's game.
    RecordsLock lock;
    takeRecordsLock(lock, LockPurpose::RECORDING);
    // The new table is written and synced before the record is appended: a
    // kill can then split the two files only between the append and the
    // rename, and after a power cut the table never counts a game the log
    // lost. A log that cannot be written still lets the game be counted.
    // Without any lock the table is not rewritten: another copy could be
    // rewriting it from what it read before this game.
    Replacement table;
    std::string tableReason = lockRefusal(lock, STATS_FILE);
    if (tableReason.empty()) tableReason = prepareStatistics(table, game, blackCount, whiteCount);
    const std::string logReason =
        appendToLog(HISTORY_FILE, historyRecord(game, blackCount, whiteCount), HISTORY_SEPARATOR);
    if (tableReason.empty()) tableReason = commitReplacement(table);
    releaseRecordsLock(lock);

    std::vector<std::string> reasons;
    for (const std::string& reason : {logReason, tableReason}) {
        if (!reason.empty()) reasons.push_back(reason);
    }
    return reasons;
}
