// The Expert's judgement of a position it does not search to the end.
#pragma once

#include "rules/position.h"

// Scores are from the side to move's view: positive is good for it. A
// finished game scores beyond any evaluation, by its disk difference.
constexpr int WIN_SCORE = 30000;
constexpr int MAX_EVALUATION = 20000;

// What strong players weigh, shifted from the opening to the end as the
// board fills: mobility and potential mobility, corners and the squares
// next to an empty corner, edges, stable disks, parity, and late the disks.
int evaluate(const Position& p, const BoardGeometry& g);

// The score of a finished game: a win beats every evaluation.
int finalScore(const Position& p);

// Disks of `own` that can never flip, as far as the edges tell: the run of
// its disks from each corner it holds along both edges, and its disks on a
// full edge. (A disk on the border can be flanked only along it.)
Bitboard edgeStableDisks(Bitboard own, Bitboard occupied, const BoardGeometry& g);
