// The Expert level: a search for the side to move, under limits.
#pragma once

#include <cstdint>

#include "rules/game.h"

// What one search may spend. 0 means no limit of that kind. Whatever the
// limits, a search one move deep always finishes, so a legal move is found.
struct SearchLimits {
    int64_t maxNodes;
    int32_t maxMilliseconds;
};

// Writes the Expert's square for the side to move, or (0, 0) when it has
// none; the game is not changed. Among moves worth the same (exactly, when
// the end is solved; within a small margin early in the game) one is drawn
// by std::rand, so with a node limit and no time limit the same seed gives
// the same move.
void expertMove(const Game& game, const SearchLimits& limits, int& row, int& col);
