// Players written from the rules alone, as yardsticks for the Expert: they
// use only the rules' own functions on the Game struct, nothing of the
// search, so a test or a benchmark that measures one against the other has
// two independent sides. Each writes (0, 0) when the side to move has no
// legal square; none changes the game it is given.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "rules/game.h"

// Any legal square, each with the same chance, drawn from `random` (never
// std::rand, whose stream belongs to the game's own levels).
void randomMove(const Game& game, std::mt19937& random, int& row, int& col);

// A corner when there is one; else, when any other move exists, no square
// next to an empty corner; among what is left, the move that leaves the
// opponent the fewest legal replies (the first in row-major order on a tie).
void cornerRuleMove(const Game& game, int& row, int& col);

// A fixed four-ply alpha-beta search (a pass is a ply). Its leaf score,
// each term mine minus theirs: 25 x corners - 12 x disks on squares next to
// an empty corner + legal squares; a finished game scores its disk
// difference times a large constant. The first best square in row-major
// order wins.
void fourPlyMove(const Game& game, int& row, int& col);

// The four-ply search's leaf score of a position, for the side to move.
int fourPlyScore(const Game& game);

// The disk difference at the end of perfect play, for the side to move
// (its disks less the other's), by a plain alpha-beta solve: a side with no
// move passes, and the game ends when neither has one. Well under a second
// up to about 12 empty squares.
int exactValue(const Game& game);

// The exact value, for the side to move, of playing the legal square
// (row, col) and then playing perfectly.
int exactMoveValue(const Game& game, int row, int col);

// What tells two positions apart: the side to move and the squares in use.
std::string positionKey(const Game& game);

// The game with the other side to move, as after a move or a pass.
Game withTurnPassed(const Game& game);

// Every position reachable from `start` by legal play, `start` included,
// passes included (a side with no move, while the other has one, is a
// position of its own with that side to move), each once; finished games
// too. Meant for the smallest board: 4 by 4 has a few thousand.
std::vector<Game> reachablePositions(const Game& start);
