// The append-only log of finished games, "game_history.txt", and its viewer.
#pragma once

#include "rules/game.h"

constexpr const char* HISTORY_FILE = "game_history.txt";
constexpr const char* HISTORY_SEPARATOR = "------------------------";

// Appends the five-line record of a finished game in a single write, so on
// POSIX, where appends are atomic, two copies of the program finishing at once
// never interleave their lines.
void saveGameHistory(const Game& game, int blackCount, int whiteCount);

// The viewer: the newest records first, five to a page.
void gameHistory();
