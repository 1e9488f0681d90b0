// The append-only log of finished games, "game_history.txt", and its viewer.
#pragma once

#include <string>
#include <vector>

#include "records/record_files.h"
#include "rules/game.h"

constexpr const char* HISTORY_SEPARATOR = "------------------------";

// The five-line record of a finished game, as the log holds it.
std::string historyRecord(const Game& game, int blackCount, int whiteCount);

// The viewer: the newest records first, one to five to a page, as many as the
// window holds; a log of more than 1000 records shows its newest 1000.
void gameHistory();
