// The Expert: legal, repeatable under a node limit, varied by the seed, and
// exact where the end is in reach, checked against a plain solve written
// from the rules alone.
#include "rules/expert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "rules/bot.h"
#include "rules/position.h"
#include "rules/rules.h"
#include "rules/search.h"
#include "support/board_fixture.h"
#include "support/reference_players.h"

namespace {

using Square = std::pair<int, int>;

Square expertChoice(const Game& game, SearchLimits limits) {
    int row = -1;
    int col = -1;
    expertMove(game, limits, row, col);
    return {row, col};
}

int emptiesOf(const Game& game) {
    return game.size * game.size - countDisks(game, BLACK_DISK) - countDisks(game, WHITE_DISK);
}

// A position `empties` squares short of a full board, reached by random
// play, with the side to move able to move.
Game positionWithEmpties(int size, int empties, std::mt19937& random) {
    for (;;) {
        Game game = opening(size);
        while (emptiesOf(game) > empties) {
            if (!hasAnyValidMove(game, diskToMove(game))) {
                game = withTurnPassed(game);
                if (!hasAnyValidMove(game, diskToMove(game))) break;
            }
            int row = 0;
            int col = 0;
            randomMove(game, random, row, col);
            applyMove(game, row, col, diskToMove(game));
            game = withTurnPassed(game);
        }
        if (emptiesOf(game) == empties && hasAnyValidMove(game, diskToMove(game))) return game;
    }
}

TEST(Expert, PlaysALegalSquareAndLeavesTheGameUnchanged) {
    std::mt19937 random(5);
    for (int size : {4, 6, 8, 10}) {
        for (int empties : {size * size - 6, size * size / 2, 9}) {
            Game game = positionWithEmpties(size, empties, random);
            game.botDifficulty = BOT_EXPERT;
            for (int64_t nodes : {1, 3000}) {
                unsigned char before[sizeof(Game)];
                std::memcpy(before, &game, sizeof(Game));
                const Square s = expertChoice(game, {nodes, 0});
                EXPECT_TRUE(isValidMove(game, s.first, s.second, diskToMove(game)))
                    << "size " << size << " empties " << empties << " nodes " << nodes;
                // The object's own bytes against a copy of them, padding included.
                // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
                EXPECT_EQ(std::memcmp(before, &game, sizeof(Game)), 0);
            }
        }
    }
    // No legal square: (0, 0), as at every level.
    const Game full = position({"BBBB", "BBBB", "BBBB", "BBB "}, person("Ann"), computer());
    EXPECT_EQ(expertChoice(full, {0, 0}), Square(0, 0));
}

// Under a node limit the search is the same whatever the machine, so one
// seed gives one move; earlier searches leave nothing behind that changes it.
TEST(Expert, NodeLimitAndSeedRepeatTheMove) {
    std::mt19937 random(8);
    for (int size : {6, 8, 10}) {
        for (int empties : {size * size - 8, size * size / 2}) {
            const Game game = positionWithEmpties(size, empties, random);
            std::srand(42);
            const Square first = expertChoice(game, {2000, 0});
            expertChoice(positionWithEmpties(size, empties, random), {2000, 0});
            std::srand(42);
            EXPECT_EQ(expertChoice(game, {2000, 0}), first) << size << " " << empties;
        }
    }
    // A whole search, its every position counted, is the same again after
    // another: nothing stored before counts.
    const Game end = positionWithEmpties(8, 14, random);
    const BoardGeometry& g = geometryFor(8);
    const SearchResult once = searchPosition(positionOf(end), g, {0, 0}, 0);
    searchPosition(positionOf(positionWithEmpties(8, 14, random)), g, {0, 0}, 0);
    const SearchResult again = searchPosition(positionOf(end), g, {0, 0}, 0);
    EXPECT_TRUE(once.exact);
    EXPECT_EQ(again.nodes, once.nodes);
    EXPECT_EQ(again.candidates[0].square, once.candidates[0].square);
}

// The opening's four moves are worth the same, so the seed picks among them.
TEST(Expert, SeedsVaryTheOpening) {
    for (int size : {6, 8}) {
        std::set<Square> seen;
        for (unsigned seed = 1; seed <= 8; ++seed) {
            std::srand(seed);
            const Square s = expertChoice(opening(size), {2000, 0});
            EXPECT_TRUE(isValidMove(opening(size), s.first, s.second, BLACK_DISK));
            seen.insert(s);
        }
        EXPECT_GE(seen.size(), 2u) << "size " << size;
    }
}

// The board of side 4 is solved from its first move: at every position that
// can arise, the Expert's move keeps the position's value.
TEST(Expert, KeepsTheValueOfEveryFourByFourPosition) {
    int checked = 0;
    for (const Game& game : reachablePositions(opening(4))) {
        if (!hasAnyValidMove(game, diskToMove(game))) continue;
        const Square s = expertChoice(game, {0, 0});
        ASSERT_TRUE(isValidMove(game, s.first, s.second, diskToMove(game)));
        EXPECT_EQ(exactMoveValue(game, s.first, s.second), exactValue(game));
        ++checked;
    }
    EXPECT_GT(checked, 1000);
}

// Near the end the Expert solves: its move is worth the position's exact
// value, on each size.
TEST(Expert, SolvesTheEndExactly) {
    std::mt19937 random(13);
    for (int size : {6, 8, 10}) {
        for (int round = 0; round < 4; ++round) {
            const Game game = positionWithEmpties(size, 10, random);
            const Square s = expertChoice(game, {0, 0});
            ASSERT_TRUE(isValidMove(game, s.first, s.second, diskToMove(game)));
            EXPECT_EQ(exactMoveValue(game, s.first, s.second), exactValue(game))
                << "size " << size << " round " << round;
        }
    }
}

// From positions won for the side to move, the Expert wins them against a
// player that defends, whichever side it has.
TEST(Expert, WinsAWonEndgame) {
    std::mt19937 random(21);
    int games = 0;
    while (games < 3) {
        Game game = positionWithEmpties(8, 10, random);
        if (exactValue(game) <= 0) continue;
        const char expertDisk = diskToMove(game);
        for (;;) {
            const char disk = diskToMove(game);
            if (!hasAnyValidMove(game, disk)) {
                if (!hasAnyValidMove(game, opponentDisk(disk))) break;
                game = withTurnPassed(game);
                continue;
            }
            int row = 0;
            int col = 0;
            if (disk == expertDisk) {
                expertMove(game, {0, 0}, row, col);
            } else {
                fourPlyMove(game, row, col);
            }
            applyMove(game, row, col, disk);
            game = withTurnPassed(game);
        }
        EXPECT_GT(countDisks(game, expertDisk), countDisks(game, opponentDisk(expertDisk)));
        ++games;
    }
}

}  // namespace
