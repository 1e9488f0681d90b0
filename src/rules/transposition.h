// The Expert's memory of positions already searched, shared by the whole
// search of one move and allocated once, at the first.
#pragma once

#include <cstdint>

#include "rules/position.h"

// What a stored score says of the position's true score.
enum class Bound : uint8_t { NONE, EXACT, LOWER, UPPER };

struct TableEntry {
    uint64_t key;
    int32_t score;
    uint8_t generation;  // the search that stored it; older entries count as empty
    uint8_t depth;       // plies searched below it
    Bound bound;
    uint8_t move;  // the best square found, or NO_MOVE
};

constexpr uint8_t NO_MOVE = 0xff;

// A position's key, the same on every machine. `exact` keeps the end's
// disk-difference scores apart from the evaluation's.
uint64_t positionKey(const Position& p, bool exact);

// Starts one move's search: the table is allocated at the first call (a
// smaller one, or none, when memory is short), and what earlier searches
// stored is forgotten, so a search never depends on the ones before it.
void beginTableSearch();

// The entry stored under `key` by this search, or nullptr.
const TableEntry* probeTable(uint64_t key);

void storeInTable(uint64_t key, int score, int depth, Bound bound, int move);

// The bytes the table holds (0 without one).
uint64_t tableBytes();
