// The one saved unfinished game, "saved_game.txt" in the working directory.
#pragma once

#include "rules/game.h"

constexpr const char* SAVED_GAME_FILE = "saved_game.txt";

// Replaces the saved game with `game`. A save that cannot be written is
// skipped without a word, and the previous save stays whole.
void saveCurrentGame(const Game& game);

// Reads the saved game into `game`; false when there is none or its board size
// is not one of 4, 6, 8, 10. Past the size, unreadable fields load empty.
bool loadSavedGame(Game& game);
