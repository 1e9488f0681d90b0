// The statistics table written to its file outside a recording, for tests
// that set a file up or count a game without a log beside it. The game
// itself writes the table only through recordFinishedGame.
#pragma once

#include <string>

#include "rules/game.h"

// Replaces "stats.txt" with the whole table. "" on success, else the reason.
std::string saveStatistics();

// Reads the file afresh, counts a finished game for each participant that is
// a person, and replaces the file, without the records lock. "" on success,
// else the reason; a file that could not be read is left as it is.
std::string updateStatistics(const Game& game, int blackCount, int whiteCount);
