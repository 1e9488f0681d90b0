#include "records/statistics.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>

#include "console/colour.h"
#include "console/console.h"
#include "console/printable.h"
#include "records/file_access.h"
#include "records/file_replace.h"
#include "rules/names.h"

PlayerStats players[MAX_PLAYERS];
int playerCount = 0;

namespace {

constexpr char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

// A byte-order mark is no part of a name: a name that began with one would
// lose it at a load (the file's own mark is dropped there) and its entry
// would split in two. Every leading mark goes, so a name loads back as it
// was saved, and a name typed with marks counts to the entry without them.
std::string withoutByteOrderMarks(std::string word) {
    std::size_t marks = 0;
    while (word.compare(marks, 3, BYTE_ORDER_MARK) == 0) marks += 3;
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

// Fills the table from the text of the file.
void parseStatistics(const std::string& text) {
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
}

}  // namespace

bool readStatistics(std::string& reason) {
    playerCount = 0;
    std::string text;
    const ReadOutcome outcome = readTextFile(STATS_FILE, text, reason);
    if (outcome == ReadOutcome::READ) parseStatistics(text);
    return outcome != ReadOutcome::FAILED;
}

void loadStatistics() {
    std::string reason;
    readStatistics(reason);
}

std::string saveStatistics() {
    std::ostringstream out;
    for (int i = 0; i < playerCount; ++i) {
        const PlayerStats& p = players[i];
        out << p.name << ' ' << p.score << ' ' << p.wins << ' ' << p.losses << ' ' << p.draws << ' '
            << p.games << '\n';
    }
    return replaceFile(STATS_FILE, out.str());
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

std::string updateStatistics(const Game& game, int blackCount, int whiteCount) {
    // The file as it is now, with what other copies and hand edits have put
    // there since the table was last read; one that exists but cannot be read
    // is never overwritten.
    std::string reason;
    if (!readStatistics(reason)) return reason;
    recordGame(game.player[0], blackCount, whiteCount);
    recordGame(game.player[1], whiteCount, blackCount);
    return saveStatistics();
}

void sortPlayers() {
    for (int i = 0; i + 1 < playerCount; ++i) {
        for (int j = i + 1; j < playerCount; ++j) {
            if (ranksAbove(players[j], players[i])) std::swap(players[i], players[j]);
        }
    }
}

void printCentered(const char* text, int width) {
    const int length = static_cast<int>(std::strlen(text));
    if (length >= width) {
        std::cout << text;
        return;
    }
    const int left = (width - length) / 2;
    std::cout << std::string(left, ' ') << text << std::string(width - length - left, ' ');
}

void printCenteredInt(int value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    printCentered(text, width);
}

void printCenteredFloat(float value, int width) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f%%", static_cast<double>(value));
    printCentered(text, width);
}

namespace {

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
    const PlayerStats& p = players[rank];
    const float rate =
        p.games >= 1 ? static_cast<float>(p.wins) * 100.0f / static_cast<float>(p.games) : 0.0f;
    std::cout << (rank < 3 ? palette().rank[rank] : RESET);
    printCenteredInt(rank + 1, 6);
    printCentered(printable(p.name).c_str(), 16);
    printCenteredInt(p.score, 10);
    printCenteredInt(p.wins, 6);
    printCenteredInt(p.losses, 6);
    printCenteredInt(p.draws, 6);
    printCenteredInt(p.games, 10);
    printCenteredFloat(rate, 8);
    std::cout << RESET << "\n";
}

// One page of `perPage` players under the heading; ranks run on across pages.
// A single page shows no page line.
void drawLeaderboard(int page, int pages, int perPage) {
    std::cout << "RANK        NAME        SCORE     W     L     D    GAMES    WIN Rate\n"
              << std::string(68, '-') << "\n";
    const int first = page * perPage;
    const int end = first + perPage < playerCount ? first + perPage : playerCount;
    for (int i = first; i < end; ++i) drawPlayerRow(i);
    if (pages > 1) std::cout << "Page " << page + 1 << " / " << pages << "\n";
    std::cout << "\nPress any key to return...";
}

}  // namespace

void showStatistics() {
    loadStatistics();  // games finished in another window since, and hand edits
    clearScreen();
    sortPlayers();
    int page = 0;
    for (;;) {
        // Measured at every drawing, so a redraw after a resize fits the new
        // window; the page index is kept where it still exists.
        const int perPage = playersPerPage();
        const int pages = perPage < playerCount ? (playerCount + perPage - 1) / perPage : 1;
        if (page > pages - 1) page = pages - 1;
        drawLeaderboard(page, pages, perPage);
        const int key = readKey();
        if (key != KEY_REDRAW) {
            // One page: any key ends the pause; a cursor key's second code is
            // left for the next read.
            if (pages == 1 || !isKeyPrefix(key)) return;
            const int code = readKey();
            if (code == KEY_LEFT) {
                if (page > 0) --page;
            } else if (code == KEY_RIGHT) {
                if (page < pages - 1) ++page;
            } else if (code != KEY_REDRAW) {
                return;
            }
        }
        clearScreen();
    }
}
