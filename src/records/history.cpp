#include "records/history.h"

#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "console/bounded_read.h"
#include "console/console.h"
#include "console/printable.h"

namespace {

constexpr int MAX_RECORDS = 1000;
constexpr int LINES_PER_RECORD = 5;
constexpr int RECORDS_PER_PAGE = 5;

struct HistoryRecord {
    std::string lines[LINES_PER_RECORD];
};

// The current local time in ctime's form, without its trailing newline.
std::string currentDate() {
    const std::time_t now = std::time(nullptr);
    const char* text = std::ctime(&now);
    std::string date = text != nullptr ? text : "";
    if (!date.empty()) date.pop_back();
    return date;
}

// The complete records of the log in file order, at most MAX_RECORDS. A record
// with more lines than the table holds keeps its first four and its separator.
std::vector<HistoryRecord> readHistory(std::istream& in) {
    std::vector<HistoryRecord> records;
    HistoryRecord current;
    int k = 0;
    std::string line;
    while (readLineFrom(in, line)) {
        if (line == HISTORY_SEPARATOR) {
            current.lines[k < LINES_PER_RECORD ? k : LINES_PER_RECORD - 1] = line;
            records.push_back(current);
            current = HistoryRecord{};
            k = 0;
            if (static_cast<int>(records.size()) == MAX_RECORDS) break;
        } else if (k < LINES_PER_RECORD - 1) {
            current.lines[k++] = line;
        } else {
            k = LINES_PER_RECORD;  // past the table: dropped
        }
    }
    return records;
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

}  // namespace

void saveGameHistory(const Game& game, int blackCount, int whiteCount) {
    const char* winner = blackCount > whiteCount   ? game.player[0].name
                         : whiteCount > blackCount ? game.player[1].name
                                                   : "Draw";
    std::ostringstream record;
    record << "Date: " << currentDate() << "\n"
           << "Player 1: " << game.player[0].name << " | Score: " << blackCount << "\n"
           << "Player 2: " << game.player[1].name << " | Score: " << whiteCount << "\n"
           << "Winner: " << winner << "\n"
           << HISTORY_SEPARATOR << "\n";
    std::ofstream log(HISTORY_FILE, std::ios::app);
    if (!log) return;
    const std::string text = record.str();
    log.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void gameHistory() {
    clearScreen();
    std::vector<HistoryRecord> records;
    {
        std::ifstream in(HISTORY_FILE);
        if (!in) {
            std::cout << "No game history found.\n";
            waitForKey();
            return;
        }
        records = readHistory(in);
    }
    if (records.empty()) {
        std::cout << "No game history available.\n";
        waitForKey();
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
