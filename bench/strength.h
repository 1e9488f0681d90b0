// Matches between the Expert and the players it is measured against, from
// openings drawn at random with a fixed seed.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "rules/expert.h"
#include "rules/game.h"

// The Expert's opponents: the reference players and the game's Hard level.
enum class Opponent { RANDOM, CORNER_RULE, FOUR_PLY, HARD };

const char* opponentName(Opponent opponent);

// Games from the Expert's side.
struct Tally {
    int wins = 0;
    int draws = 0;
    int losses = 0;
    int illegal = 0;          // games stopped at an illegal square from either side
    std::vector<int> notWon;  // the openings, by index, of the games not won
    int games() const { return wins + draws + losses + illegal; }
};

// `count` different positions of side `size`, each two to four random
// plies from the opening, none beside an empty corner while another square
// is legal, drawn from `seed` (the same seed, the same list).
std::vector<Game> variedOpenings(int size, int count, uint32_t seed);

// The side to move's square from `opponent`; `random` serves the random player.
void opponentMove(Opponent opponent, const Game& game, std::mt19937& random, int& row, int& col);

// Plays every opening to its end, the Expert as `expertSide` (0 Black,
// 1 White), each Expert move under `limits`, and counts the Expert's
// results. std::rand is seeded afresh for each game, so a node-limited
// match repeats.
Tally playMatch(const std::vector<Game>& openings, Opponent opponent, int expertSide,
                const SearchLimits& limits);

// Plays on from `game`, both sides by `player` (passing when they must),
// until `empties` squares are empty; false when the game ends first or the
// side to move then has no square.
bool playOnTo(Game& game, int empties, Opponent player, std::mt19937& random);
