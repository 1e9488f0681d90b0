// Fixed positions shared by the benchmarks.
#pragma once

#include "rules/game.h"

// The opening of a `size` by `size` board, two computer players, hints on.
Game openingPosition(int size);

// The 10 by 10 opening after `plies` plies, each side playing the Normal
// computer's choice (and passing when it has none). Deterministic: Normal
// draws no random numbers.
Game midGamePosition(int plies);

// Legal squares of `disk` in `game`.
int legalSquareCount(const Game& game, char disk);
