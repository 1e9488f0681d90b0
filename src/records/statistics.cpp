#include "records/statistics.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>

#include "console/bounded_read.h"
#include "console/colour.h"
#include "console/console.h"
#include "console/printable.h"
#include "console/text_width.h"
#include "console/window_notice.h"
#include "records/file_access.h"
#include "records/file_replace.h"
#include "rules/names.h"

PlayerStats players[MAX_PLAYERS];
int playerCount = 0;

namespace {

// A byte-order mark is no part of a name: a name that began with one would
// lose it at a load (the file's own mark is dropped there) and its entry
// would split in two. Every leading mark goes, so a name loads back as it
// was saved, and a name typed with marks counts to the entry without them.
std::string withoutByteOrderMarks(std::string word) {
    std::size_t marks = 0;
    while (word.compare(marks, BYTE_ORDER_MARK_SIZE, BYTE_ORDER_MARK) == 0) {
        marks += BYTE_ORDER_MARK_SIZE;
    }
    return word.erase(0, marks);
}

// The name a participant is recorded under. The file holds one word per
// name, so white space (possible in a name from a hand-edited saved game)
// becomes '_'; an empty name cannot be written at all and gives "".
std::string recordedName(const char* name) {
    std::string word = withoutByteOrderMarks(name);
    for (char& c : word) {
        if (std::isspace(static_cast<unsigned char>(c))) c = '_';
    }
    return word;
}

// Adds without wrapping: a hand-edited file may hold counters at the top of
// their range.
int32_t addCapped(int32_t counter, int amount) {
    const int64_t sum = static_cast<int64_t>(counter) + amount;
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(sum);
}

bool ranksAbove(const PlayerStats& a, const PlayerStats& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.wins != b.wins) return a.wins > b.wins;
    return a.losses < b.losses;
}

void recordGame(const Player& participant, int own, int opponent) {
    if (participant.isBot) return;
    const std::string name = recordedName(participant.name);
    if (name.empty()) return;
    const int index = findPlayer(name.c_str());
    if (index < 0) return;
    PlayerStats& entry = players[index];
    entry.games = addCapped(entry.games, 1);
    entry.score = addCapped(entry.score, own);
    if (own > opponent) {
        entry.wins = addCapped(entry.wins, 1);
    } else if (own < opponent) {
        entry.losses = addCapped(entry.losses, 1);
    } else {
        entry.draws = addCapped(entry.draws, 1);
    }
}

// Fills the table from the text of the file; true when the text goes on
// after the last entry read, so that entry was not cut short.
bool parseStatistics(const std::string& text) {
    std::istringstream in(text);
    while (playerCount < MAX_PLAYERS) {
        std::string word;
        PlayerStats entry{};
        if (!readWordFrom(in, word) ||
            !(in >> entry.score >> entry.wins >> entry.losses >> entry.draws >> entry.games)) {
            break;
        }
        copyName(entry.name, withoutByteOrderMarks(word));
        // A word that keeps no whole character (a NUL first, or bytes that
        // only continue one) would be saved as nothing and shift every entry
        // after it, so it is dropped.
        if (entry.name[0] == '\0') continue;
        players[playerCount++] = entry;
    }
    return !in.eof();
}

}  // namespace

bool readStatistics(std::string& reason) {
    playerCount = 0;
    std::string text;
    const FileReadOutcome outcome = readTextFile(STATS_FILE, text, reason);
    if (outcome == FileReadOutcome::READ) parseStatistics(text);
    // The table's last entry must end inside the part that was read.
    if (outcome == FileReadOutcome::TOO_BIG) {
        if (parseStatistics(text) && playerCount == MAX_PLAYERS) return true;
        playerCount = 0;
        return false;
    }
    return outcome != FileReadOutcome::FAILED;
}

void loadStatistics() {
    std::string reason;
    readStatistics(reason);
}

std::string statisticsText() {
    std::ostringstream out;
    for (int i = 0; i < playerCount; ++i) {
        const PlayerStats& p = players[i];
        out << p.name << ' ' << p.score << ' ' << p.wins << ' ' << p.losses << ' ' << p.draws << ' '
            << p.games << '\n';
    }
    return out.str();
}

int findPlayer(const char* name) {
    for (int i = 0; i < playerCount; ++i) {
        if (std::strcmp(players[i].name, name) == 0) return i;
    }
    if (playerCount >= MAX_PLAYERS) return -1;
    PlayerStats& entry = players[playerCount];
    entry = PlayerStats{};
    copyName(entry.name, name);
    return playerCount++;
}

std::string prepareStatistics(Replacement& table, const Game& game, int blackCount,
                              int whiteCount) {
    // The file as it is now, with what other copies and hand edits have put
    // there since the table was last read; one that exists but cannot be read
    // is never overwritten.
    std::string reason;
    if (!readStatistics(reason)) return reason;
    recordGame(game.player[0], blackCount, whiteCount);
    recordGame(game.player[1], whiteCount, blackCount);
    return prepareReplacement(table, STATS_FILE, statisticsText());
}

void sortPlayers() {
    for (int i = 0; i + 1 < playerCount; ++i) {
        for (int j = i + 1; j < playerCount; ++j) {
            if (ranksAbove(players[j], players[i])) std::swap(players[i], players[j]);
        }
    }
}

namespace {

std::string intText(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

std::string rateText(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f%%", static_cast<double>(value));
    return text;
}

}  // namespace

// Centred by the columns the text takes on screen, so a row keeps its line
// whatever script a name is in; for ASCII that is its length in bytes.
void printCentered(const char* text, int width) {
    const int length = textColumns(text);
    if (length >= width) {
        std::cout << text;
        return;
    }
    const int left = (width - length) / 2;
    const auto right = static_cast<std::size_t>(width - length - left);
    std::cout << std::string(static_cast<std::size_t>(left), ' ') << text
              << std::string(right, ' ');
}

namespace {

constexpr const char* HEADING =
    "RANK        NAME        SCORE     W     L     D    GAMES    WIN Rate";
constexpr int HEADING_COLUMNS = 68;

// One cell of a leaderboard row: its text and the width it is centred in.
struct Cell {
    std::string text;
    int width;
};
constexpr int CELLS = 8;

// The cells of the row of the player ranked `rank` (from 0).
std::array<Cell, CELLS> rowCells(int rank) {
    const PlayerStats& p = players[rank];
    const float rate =
        p.games >= 1 ? static_cast<float>(p.wins) * 100.0f / static_cast<float>(p.games) : 0.0f;
    return {{{intText(rank + 1), 6},
             {printable(p.name), 16},
             {intText(p.score), 10},
             {intText(p.wins), 6},
             {intText(p.losses), 6},
             {intText(p.draws), 6},
             {intText(p.games), 10},
             {rateText(rate), 8}}};
}

// The columns the leaderboard needs: its heading's, or its widest row's when a
// cell's text is wider than its cell.
int leaderboardColumns() {
    int widest = HEADING_COLUMNS;
    for (int rank = 0; rank < playerCount; ++rank) {
        int columns = 0;
        for (const Cell& cell : rowCells(rank)) {
            const int text = textColumns(cell.text);
            columns += text > cell.width ? text : cell.width;
        }
        widest = columns > widest ? columns : widest;
    }
    return widest;
}

// Players a leaderboard page holds: all of them when the heading, the rows,
// the blank line and the prompt fit the window, or when its size is unknown.
// Otherwise the window's rows less five: the heading's two, the page line, the
// blank line and the prompt.
int playersPerPage() {
    const int rows = consoleRows();
    if (rows <= 0 || playerCount + 4 <= rows) return playerCount;
    return rows - 5 < 1 ? 1 : rows - 5;
}

void drawPlayerRow(int rank) {
    std::cout << (rank < 3 ? palette().rank[rank] : RESET);
    for (const Cell& cell : rowCells(rank)) printCentered(cell.text.c_str(), cell.width);
    std::cout << RESET << "\n";
}

// Where the leaderboard stands: the rank that heads its page. A resize shows
// the page that holds it, so the person keeps the players in view, and the
// same window shows the same page again after a round trip.
struct LeaderboardView {
    int first = 0;
    int perPage = 0;  // as last drawn
    int pages = 1;
};

// The page holding `view.first` under the heading, its page line when there is
// more than one, and the prompt. Measured at every drawing, so a redraw after
// a resize fits the new window; ranks run on across pages.
void drawLeaderboard(LeaderboardView& view) {
    view.perPage = playersPerPage();
    view.pages = view.perPage < playerCount ? (playerCount + view.perPage - 1) / view.perPage : 1;
    const int page = view.pages > 1 ? view.first / view.perPage : 0;
    std::cout << HEADING << "\n" << std::string(HEADING_COLUMNS, '-') << "\n";
    const int first = page * view.perPage;
    const int end = first + view.perPage < playerCount ? first + view.perPage : playerCount;
    for (int i = first; i < end; ++i) drawPlayerRow(i);
    if (view.pages > 1) {
        std::cout << "Page " << page + 1 << " / " << view.pages << "  (Left/Right: page)\n";
    }
    std::cout << "\nPress any key to return...";
}

// Left and Right turn the page, if there is one that way; true for them.
bool turnPage(LeaderboardView& view, int code) {
    const int page = view.first / view.perPage;
    if (code == KEY_LEFT) {
        if (page > 0) view.first = (page - 1) * view.perPage;
        return true;
    }
    if (code == KEY_RIGHT) {
        if (page + 1 < view.pages) view.first = (page + 1) * view.perPage;
        return true;
    }
    return false;
}

}  // namespace

void showStatistics() {
    loadStatistics();  // games finished in another window since, and hand edits
    sortPlayers();
    const WindowNeeds needs{"The leaderboard", 0, leaderboardColumns(), "show it as it is"};
    warnIfWindowTooSmall(needs);
    LeaderboardView view;
    const auto drawNow = [&view, &needs] {
        if (noticeIfWindowShrank(needs)) clearScreen();
        drawLeaderboard(view);
    };
    for (;;) {
        clearScreen();
        drawNow();
        // One page: any key ends the pause; a cursor key's second code is
        // left for the next read.
        const int key = readKey(drawNow);
        if (view.pages == 1 || !isKeyPrefix(key)) return;
        if (!turnPage(view, readKey(drawNow))) return;
    }
}
