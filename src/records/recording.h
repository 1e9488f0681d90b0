// A finished game's way to disk: its record appended to the log and the
// statistics table rewritten, both under the one records lock, so that
// copies of the program in one folder lose no game between them.
#pragma once

#include <string>
#include <vector>

#include "rules/game.h"

// Records a finished game in the log and in the statistics. The reason of
// each file that could not be written, none when all went well.
std::vector<std::string> recordFinishedGame(const Game& game, int blackCount, int whiteCount);
