// The Expert's bitboards against the rules: the same moves, the same flips,
// the same leaf counts, and stable disks that never flip.
#include "rules/position.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "rules/evaluation.h"
#include "rules/leaf_count.h"
#include "rules/rules.h"
#include "support/board_fixture.h"

namespace {

// Builds the reference move set by asking the rules about each square in turn. Squares are
// numbered row by row: on 8 by 8, (2,3) is 19, and 19 / 8 and 19 % 8 give the row and column back.
Bitboard legalByRules(const Game& game) {
    Bitboard moves{0, 0};
    for (int r = 0; r < game.size; ++r) {
        for (int c = 0; c < game.size; ++c) {
            if (isValidMove(game, r, c, diskToMove(game))) moves |= squareBit(r * game.size + c);
        }
    }
    return moves;
}

// Plays `game` out by random legal moves, calling `visit` on every position
// where the side to move can move, before its move is made; returns the end.
template <typename Visit>
Game playOut(Game game, std::mt19937& random, Visit visit) {
    for (;;) {
        // A side without a move passes; if the other has none either, the game is over and is
        // returned with the turn already handed over once. Past this point a legal square exists,
        // so the modulo below never divides by zero.
        if (!hasAnyValidMove(game, diskToMove(game))) {
            game.currentPlayer = 1 - game.currentPlayer;
            if (!hasAnyValidMove(game, diskToMove(game))) return game;
        }
        std::vector<int> squares;
        const Bitboard legal = legalByRules(game);
        for (int s = 0; s < game.size * game.size; ++s) {
            if (has(legal, s)) squares.push_back(s);
        }
        // Using the generator's raw value, not a library distribution, makes a fixed seed pick the
        // same squares with every standard library.
        const int s = squares[random() % squares.size()];
        visit(game, s);
        applyMove(game, s / game.size, s % game.size, diskToMove(game));
        game.currentPlayer = 1 - game.currentPlayer;
    }
}

TEST(Position, MovesAndFlipsAgreeWithTheRulesOnEverySize) {
    std::mt19937 random(2024);
    for (int size : {4, 6, 8, 10}) {
        const BoardGeometry& g = geometryFor(size);
        int positions = 0;
        for (int round = 0; round < 40; ++round) {
            playOut(opening(size), random, [&](const Game& game, int) {
                ++positions;
                const Position p = positionOf(game);
                const Bitboard legal = legalMoves(p, g);
                ASSERT_EQ(legal, legalByRules(game)) << "size " << size;
                for (int s = 0; s < g.squares; ++s) {
                    const Bitboard flips = flipsOf(p, s, g);
                    if (!has(legal, s)) {
                        // An empty square that is not legal must flip nothing. For occupied
                        // squares the test asks nothing of flipsOf.
                        if (!has(p.own | p.opp, s)) {
                            EXPECT_FALSE(any(flips)) << size << " " << s;
                        }
                        continue;
                    }
                    Game after = game;
                    applyMove(after, s / size, s % size, diskToMove(game));
                    // `own` is the side to move, and `played` gives the board as the next player
                    // sees it; without this switch the two sides would be compared swapped.
                    after.currentPlayer = 1 - after.currentPlayer;
                    const Position expected = positionOf(after);
                    const Position got = played(p, s, flips);
                    ASSERT_TRUE(got.own == expected.own && got.opp == expected.opp)
                        << "size " << size << " square " << s;
                }
            });
        }
        // A game that fills the board has size * size - 4 moves, and the rounds must average more
        // than half of that: on 8 by 8, over 40 * 60 / 2 = 1200 positions.
        EXPECT_GT(positions, 40 * (size * size - 4) / 2) << size;
    }
}

// Counts the lines of `depth` plies, and a line that ends sooner because neither side can move as
// one leaf. A pass uses up a ply. `played` and `passed` both hand the turn over, so the recursion
// needs no colour.
uint64_t leaves(const Position& p, const BoardGeometry& g, int depth, bool afterPass = false) {
    if (depth == 0) return 1;
    Bitboard moves = legalMoves(p, g);
    if (!any(moves)) {
        if (afterPass) return 1;
        if (!any(legalMoves(passed(p), g))) return 1;
        return leaves(passed(p), g, depth - 1, true);
    }
    uint64_t total = 0;
    for (; any(moves); moves = withoutLowest(moves)) {
        const int s = lowestSquare(moves);
        total += leaves(played(p, s, flipsOf(p, s, g)), g, depth - 1);
    }
    return total;
}

TEST(Position, LeafCountsMatchTheRules) {
    // Entry depth - 1 belongs to each depth: Black has 4 first moves, each met by 3 replies, hence
    // 4 and then 12.
    const uint64_t eightByEight[] = {4, 12, 56, 244, 1396, 8200, 55092};
    const BoardGeometry& g8 = geometryFor(8);
    for (int depth = 1; depth <= 7; ++depth) {
        EXPECT_EQ(leaves(positionOf(opening(8)), g8, depth), eightByEight[depth - 1]) << depth;
    }
    for (int size : {4, 6, 10}) {
        const Game game = opening(size);
        for (int depth = 1; depth <= 5; ++depth) {
            EXPECT_EQ(leaves(positionOf(game), geometryFor(size), depth), countLeaves(game, depth))
                << "size " << size << " depth " << depth;
        }
    }
    // Passes count as plies, as in the rules' count.
    const Game g = position({"BW  ", "    ", "    ", "    "}, person("Ann"), person("Bob"), 1);
    EXPECT_EQ(leaves(positionOf(g), geometryFor(4), 2), countLeaves(g, 2));
}

// A disk called stable must keep its colour to the end of the game, however
// it goes on; and a corner is always stable.
TEST(Position, StableDisksNeverFlip) {
    std::mt19937 random(99);
    int checked = 0;
    for (int size : {6, 8, 10}) {
        const BoardGeometry& g = geometryFor(size);
        for (int round = 0; round < 30; ++round) {
            std::vector<Game> seen;
            // Each position is copied before its move, because the visitor is handed the very game
            // that is then played on.
            const Game end = playOut(opening(size), random,
                                     [&](const Game& game, int) { seen.push_back(game); });
            for (const Game& game : seen) {
                const Position p = positionOf(game);
                const Bitboard stable = edgeStableDisks(p.own, p.own | p.opp, g);
                EXPECT_EQ(stable & g.corners, p.own & g.corners);
                for (int s = 0; s < g.squares; ++s) {
                    if (!has(stable, s)) continue;
                    ++checked;
                    // The stable set was asked for `p.own`, so the colour to expect is that of the
                    // side to move in the earlier position, not in `end`.
                    EXPECT_EQ(end.board[s / size][s % size], diskToMove(game))
                        << "size " << size << " square " << s;
                }
            }
        }
    }
    // Keeps the test from passing on a handful of stable disks, which would prove little.
    EXPECT_GT(checked, 1000);
}

}  // namespace
