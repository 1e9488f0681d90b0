// The one saved unfinished game, "saved_game.txt" in the working directory.
#pragma once

#include <string>

#include "records/record_files.h"
#include "rules/game.h"

// Replaces the saved game with `game`. "" on success; else the reason, and
// the previous save stays as it was. After the board, a game against the
// computer has one more line: its level.
std::string saveCurrentGame(const Game& game);

// Reads the saved game into `game`; false when there is none, it cannot be
// read, or its board size is not one of 4, 6, 8, 10. Past the size,
// unreadable fields load empty, and a missing or unreadable level is Normal. CR LF line ends and a
// UTF-8 byte-order mark at the start, as an editor may leave them, read as plain line ends.
bool loadSavedGame(Game& game);
