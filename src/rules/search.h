// The Expert's search: iterative deepening alpha-beta over the evaluation,
// with an exact solve of the end once it is in reach.
#pragma once

#include <cstdint>

#include "rules/expert.h"
#include "rules/position.h"

constexpr int MAX_SQUARES = MAX_BOARD_SIZE * MAX_BOARD_SIZE;

// One move at the root and what the deepest finished iteration made of it.
struct RootMove {
    int square;
    int score;
};

// What one search found. The candidates are the moves worth the best's
// score: exactly, when the end was solved; within the margin asked for,
// otherwise. The best comes first.
struct SearchResult {
    RootMove candidates[MAX_SQUARES];
    int candidateCount;
    int64_t nodes;  // positions visited
    int depth;      // plies of the deepest finished iteration (0: one move, not searched)
    bool exact;     // solved to the end: scores are disk differences
};

// Searches `p`, where the side to move has at least one move, within
// `limits`; the first iteration, one move deep, always finishes.
SearchResult searchPosition(const Position& p, const BoardGeometry& g, const SearchLimits& limits,
                            int margin);
