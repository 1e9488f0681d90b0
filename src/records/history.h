// The append-only log of finished games, "game_history.txt", and its viewer.
#pragma once

#include <string>
#include <vector>

#include "rules/game.h"

constexpr const char* HISTORY_FILE = "game_history.txt";
constexpr const char* HISTORY_SEPARATOR = "------------------------";

// The five-line record of a finished game, as the log holds it.
std::string historyRecord(const Game& game, int blackCount, int whiteCount);

// Records a finished game in the log and in the statistics, under the records
// lock, so that copies of the program in one folder lose no game. The reason
// of each file that could not be written, none when all went well.
std::vector<std::string> recordFinishedGame(const Game& game, int blackCount, int whiteCount);

// The viewer: the newest records first, one to five to a page, as many as the
// window holds; a log of more than 1000 records shows its newest 1000.
void gameHistory();
