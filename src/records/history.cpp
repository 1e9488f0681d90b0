#include "records/history.h"

#include <ctime>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/printable.h"
#include "records/file_access.h"
#include "records/history_reader.h"
#include "records/locked_log.h"
#include "records/statistics.h"

namespace {

constexpr int RECORDS_PER_PAGE = 5;

// The current local time in ctime's form, without its trailing newline.
std::string currentDate() {
    const std::time_t now = std::time(nullptr);
    const char* text = std::ctime(&now);
    std::string date = text != nullptr ? text : "";
    if (!date.empty()) date.pop_back();
    return date;
}

// Records a page holds: as many as fit the window, between one and five. A
// page takes four heading rows, six per record, the two closing rows and the
// row the cursor ends on. When the window's size is unknown, five.
int recordsPerPage() {
    const int rows = consoleRows();
    if (rows <= 0) return RECORDS_PER_PAGE;
    const int fit = (rows - 7) / 6;
    if (fit < 1) return 1;
    return fit < RECORDS_PER_PAGE ? fit : RECORDS_PER_PAGE;
}

void drawHistoryPage(const std::vector<HistoryRecord>& records, int page, int pages, int perPage) {
    const int total = static_cast<int>(records.size());
    clearScreen();
    std::cout << "===== GAME HISTORY =====\n"
              << "Total Records: " << total << "\n"
              << "Page " << page + 1 << " / " << pages << "\n\n";
    const int first = page * perPage;
    const int end = first + perPage < total ? first + perPage : total;
    for (int i = first; i < end; ++i) {
        for (const std::string& line : records[total - 1 - i].lines) {
            if (!line.empty()) std::cout << printable(line) << "\n";
        }
        std::cout << "\n";
    }
    std::cout << "---------------------------------\n"
              << "← Prev | → Next | Q Back\n";
}

// A viewer with nothing to page through: its one line, drawn again on a
// resize or a resume until a key is pressed.
void drawMessage(const void* context) {
    std::cout << static_cast<const char*>(context);
}

void tellAndWait(const char* message) {
    drawMessage(message);
    waitForKey(drawMessage, message);
}

}  // namespace

std::string historyRecord(const Game& game, int blackCount, int whiteCount) {
    const char* winner = blackCount > whiteCount   ? game.player[0].name
                         : whiteCount > blackCount ? game.player[1].name
                                                   : "Draw";
    std::ostringstream record;
    record << "Date: " << currentDate() << "\n"
           << "Player 1: " << game.player[0].name << " | Score: " << blackCount << "\n"
           << "Player 2: " << game.player[1].name << " | Score: " << whiteCount << "\n"
           << "Winner: " << winner << "\n"
           << HISTORY_SEPARATOR << "\n";
    return withPlatformLineEnds(record.str());
}

namespace {

// Opens and locks the log, then appends the game's record; the log stays open
// and locked for the caller to close.
std::string appendRecord(LockedLog& log, const Game& game, int blackCount, int whiteCount) {
    std::string reason = openLockedLog(log, HISTORY_FILE);
    if (!reason.empty()) return reason;
    return appendWhole(log, HISTORY_FILE, historyRecord(game, blackCount, whiteCount));
}

}  // namespace

std::string saveGameHistory(const Game& game, int blackCount, int whiteCount) {
    LockedLog log;
    std::string reason = appendRecord(log, game, blackCount, whiteCount);
    closeLockedLog(log);
    return reason;
}

std::vector<std::string> recordFinishedGame(const Game& game, int blackCount, int whiteCount) {
    std::vector<std::string> reasons;
    // The lock on the log is held until the statistics are replaced too, so
    // two copies finishing at once update the table one after the other and
    // neither drops the other's game. A log that cannot be opened leaves the
    // statistics to be updated without it.
    LockedLog log;
    std::string reason = appendRecord(log, game, blackCount, whiteCount);
    if (!reason.empty()) reasons.push_back(reason);
    reason = updateStatistics(game, blackCount, whiteCount);
    if (!reason.empty()) reasons.push_back(reason);
    closeLockedLog(log);
    return reasons;
}

void gameHistory() {
    clearScreen();
    std::vector<HistoryRecord> records;
    if (!readNewestRecords(HISTORY_FILE, records)) {
        tellAndWait("No game history found.\n");
        return;
    }
    if (records.empty()) {
        tellAndWait("No game history available.\n");
        return;
    }
    const int total = static_cast<int>(records.size());
    int page = 0;
    for (;;) {
        // Measured at every drawing, so a redraw after a resize fits the new
        // window; the page index is kept where it still exists.
        const int perPage = recordsPerPage();
        const int pages = (total + perPage - 1) / perPage;
        if (page > pages - 1) page = pages - 1;
        drawHistoryPage(records, page, pages, perPage);
        const int key = readKey();
        if (key == 'q' || key == 'Q') return;
        if (!isKeyPrefix(key)) continue;
        const int code = readKey();
        if (code == KEY_LEFT && page > 0) --page;
        if (code == KEY_RIGHT && page < pages - 1) ++page;
    }
}
