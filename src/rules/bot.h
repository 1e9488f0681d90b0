// The computer opponent: picks a square for the side to move.
#pragma once

#include <cstdint>

#include "rules/game.h"

// Square weights by absolute square, whatever the board size: the 8 by 8
// pattern in rows and columns 0..7, zero elsewhere.
extern const int32_t positionWeight[MAX_BOARD_SIZE][MAX_BOARD_SIZE];

// Writes the chosen square for the side to move at game.botDifficulty, or
// (0, 0) when it has none. Trial moves are made on copies; the game itself
// is not changed. At BOT_EXPERT this is a search of up to 950 ms.
void botMove(const Game& game, int& row, int& col);
