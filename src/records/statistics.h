// Per-person statistics, "stats.txt", and the leaderboard screen. The table
// lives for the whole run.
#pragma once

#include <cstdint>
#include <string>

#include "records/file_replace.h"
#include "records/record_files.h"
#include "rules/game.h"

constexpr int MAX_PLAYERS = 100;

struct PlayerStats {
    char name[NAME_SIZE];  // a single word
    int32_t score;         // sum of final disk counts
    int32_t wins;
    int32_t losses;
    int32_t draws;
    int32_t games;
};

extern PlayerStats players[MAX_PLAYERS];
extern int playerCount;

// Fills the table from the file; a missing file, or one that cannot be read,
// gives an empty table. A word over 31 bytes keeps its first 31, cut back to
// a whole UTF-8 character.
void loadStatistics();

// loadStatistics, telling a file that exists but cannot be read: then false,
// with the reason, and the table empty. A file too big to read whole before
// its 100th record is unreadable ("File too large"): it is never parsed from
// a part, nor rewritten.
bool readStatistics(std::string& reason);

// The whole table as the file holds it, in table order.
std::string statisticsText();

// The index of the record for `name`, added if absent; -1 when the table is full.
int findPlayer(const char* name);

// Reads the file afresh, counts a finished game for each participant that is
// a person, and writes and syncs the new table in its temporary, for
// commitReplacement to rename over the file. "" on success, else the reason;
// a file that could not be read is left as it is. The caller holds the
// records lock. The recording splits the update there so that the log's
// record can go to disk between the two steps.
std::string prepareStatistics(Replacement& table, const Game& game, int blackCount, int whiteCount);

// Orders the table for display: score, then wins, then fewer losses.
void sortPlayers();

// The leaderboard screen.
void showStatistics();

// One fixed-width cell of the leaderboard, the text centred in `width`
// columns (as many as it takes on screen) and never cut. A row's numbers are
// formatted to text once, before any cell is drawn, because the same texts
// also measure the widest row for the window's check; so the cells are all
// drawn through this one function and there is no separate integer or rate
// form.
void printCentered(const char* text, int width);
