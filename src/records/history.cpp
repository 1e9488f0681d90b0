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
    std::cout << "===== GAME HISTORY =====\n"
              << "Total Records: " << total << "\n"
              << "Page " << page + 1 << " / " << pages << "\n\n";
    const int first = page * perPage;
    const int end = first + perPage < total ? first + perPage : total;
    for (int i = first; i < end; ++i) {
        for (const std::string& line : records[static_cast<std::size_t>(total - 1 - i)].lines) {
            if (!line.empty()) std::cout << printable(line) << "\n";
        }
        std::cout << "\n";
    }
    std::cout << "---------------------------------\n"
              << "← Prev | → Next | Q Back\n";
}

// A viewer with nothing to page through: its one line, drawn again on a
// resize or a resume until a key is pressed.
void tellAndWait(const char* message) {
    const auto drawMessage = [message] { std::cout << message; };
    drawMessage();
    waitForKey(drawMessage);
}

// Where the viewer stands: the record that heads its page, counted from the
// newest. A resize shows the page that holds it, whatever that window's page
// length, so the person keeps the games in view, and the same window shows
// the same page again after a round trip.
struct HistoryView {
    const std::vector<HistoryRecord>* records;
    int first = 0;
};

// The page holding `view.first` at the window's page length, drawn whole.
// Measured at every drawing, so a redraw after a resize fits the new window.
void drawHistoryView(const HistoryView& view) {
    const int total = static_cast<int>(view.records->size());
    const int perPage = recordsPerPage();
    drawHistoryPage(*view.records, view.first / perPage, (total + perPage - 1) / perPage, perPage);
}

// Left and Right turn to the page before or after the one shown, if any.
void turnPage(HistoryView& view, int code) {
    const int total = static_cast<int>(view.records->size());
    const int perPage = recordsPerPage();
    const int page = view.first / perPage;
    if (code == KEY_LEFT && page > 0) view.first = (page - 1) * perPage;
    if (code == KEY_RIGHT && (page + 1) * perPage < total) view.first = (page + 1) * perPage;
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
    HistoryView view{&records};
    const auto drawNow = [&view] { drawHistoryView(view); };
    for (;;) {
        clearScreen();
        drawNow();
        const int key = readKey(drawNow);
        if (key == 'q' || key == 'Q') return;
        if (isKeyPrefix(key)) turnPage(view, readKey(drawNow));
    }
}
