// Counts the positions reached after exactly `depth` plies, a check of the
// rules against known totals and a measure of their speed.
#pragma once

#include <cstdint>

#include "rules/game.h"

// A side without a legal square passes, and the pass counts as one ply.
// A position where neither side can move is a leaf, whatever depth is left.
uint64_t countLeaves(const Game& game, int depth);
