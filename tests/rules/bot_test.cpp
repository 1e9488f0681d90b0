#include "rules/bot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "rules/rules.h"
#include "support/board_fixture.h"

namespace {

using Square = std::pair<int, int>;

// The opening of side `size`, Ann (Black) against the computer at `level`.
Game againstComputer(int size, int level) {
    Game game = opening(size);
    game.player[1] = computer();
    game.botDifficulty = level;
    return game;
}

// 8 by 8 after Black opened on (2,3); White to move.
Game afterBlackOpened(int level) {
    Game game = againstComputer(8, level);
    applyMove(game, 2, 3, 'B');
    game.currentPlayer = 1;
    return game;
}

Square choice(const Game& game) {
    int row = -5;
    int col = -5;
    botMove(game, row, col);
    return {row, col};
}

std::vector<Square> legalSquares(const Game& game) {
    std::vector<Square> squares;
    for (int r = 0; r < game.size; ++r) {
        for (int c = 0; c < game.size; ++c) {
            if (isValidMove(game, r, c, diskToMove(game))) squares.emplace_back(r, c);
        }
    }
    return squares;
}

TEST(Bot, WeightTableIsTheEightByEightPatternPaddedWithZeros) {
    // One quadrant; the rest mirrors it across both middle lines.
    const int quadrant[4][4] = {
        {100, -20, 10, 5}, {-20, -50, -2, -2}, {10, -2, 5, 1}, {5, -2, 1, 1}};
    for (int r = 0; r < MAX_BOARD_SIZE; ++r) {
        for (int c = 0; c < MAX_BOARD_SIZE; ++c) {
            const int expected =
                r < 8 && c < 8 ? quadrant[r < 4 ? r : 7 - r][c < 4 ? c : 7 - c] : 0;
            EXPECT_EQ(positionWeight[r][c], expected) << r << "," << c;
        }
    }
}

TEST(Bot, ChoosesByLevel) {
    struct Case {
        const char* what;
        Game game;
        Square chosen;
    };
    const Case cases[] = {
        {"8x8 Normal", afterBlackOpened(BOT_NORMAL), {2, 2}},
        {"8x8 Hard", afterBlackOpened(BOT_HARD), {2, 2}},
        // (2,3) and (3,2) tie: the first in row-major order wins.
        {"4x4 Normal", againstComputer(4, BOT_NORMAL), {2, 3}},
        {"4x4 Hard", againstComputer(4, BOT_HARD), {2, 3}},
        // Any other level scores every square 0: the first legal square.
        {"4x4 level 0", againstComputer(4, 0), {0, 1}},
        {"4x4 level 5", againstComputer(4, 5), {0, 1}},
        {"4x4 level -1", againstComputer(4, -1), {0, 1}},
        {"8x8 Black level 7", againstComputer(8, 7), {2, 3}},
    };
    for (const Case& c : cases) EXPECT_EQ(choice(c.game), c.chosen) << c.what;
}

// Black to move on a 4 by 4 board with two legal squares of weight 10:
// (0,2) flips (0,1) alone, (2,0) flips (2,1) and (2,2). Counted by hand:
//   Normal, weight + Black's disks - White's after the move:
//     (0,2): 10 + 7 - 8 = 9        (2,0): 10 + 8 - 7 = 11
//   Hard, twice the weight - the weight of every square White may then take:
//     (0,2): 20 - 0 = 20 (White has no move)
//     (2,0): 20 - 10 = 10 (White may take (0,2), down column 2)
// So the disk balance decides Normal, the reply decides Hard, and a level
// that weighed the square alone would tie and take (0,2).
Game twoSquaresOfOneWeight(int level) {
    Game game = position({"BW W", "BWBB", " WWB", "WWWW"}, person("Ann"), computer());
    game.botDifficulty = level;
    return game;
}

TEST(Bot, ScoresCountedByHandChooseTheSquare) {
    ASSERT_EQ(legalSquares(twoSquaresOfOneWeight(BOT_NORMAL)),
              (std::vector<Square>{{0, 2}, {2, 0}}));
    EXPECT_EQ(choice(twoSquaresOfOneWeight(BOT_NORMAL)), Square(2, 0));
    EXPECT_EQ(choice(twoSquaresOfOneWeight(BOT_HARD)), Square(0, 2));
    // Any other level scores both 0: the first.
    EXPECT_EQ(choice(twoSquaresOfOneWeight(0)), Square(0, 2));
}

// Every position of a few games played out by a fixed sequence of choices, on
// every size: each level takes a legal square of the side to move, and the
// square it takes depends on nothing but the position (asked twice, the
// same).
TEST(Bot, ChoosesALegalSquareThroughWholeGames) {
    for (int size : {4, 6, 8, 10}) {
        Game game = againstComputer(size, BOT_NORMAL);
        unsigned walk = 12345u + static_cast<unsigned>(size);
        for (int ply = 0; ply < size * size; ++ply) {
            std::vector<Square> legal = legalSquares(game);
            if (legal.empty()) {
                game.currentPlayer = 1 - game.currentPlayer;
                legal = legalSquares(game);
                if (legal.empty()) break;
            }
            for (int level : {BOT_NORMAL, BOT_HARD}) {
                game.botDifficulty = level;
                const Square chosen = choice(game);
                EXPECT_NE(std::find(legal.begin(), legal.end(), chosen), legal.end())
                    << "size " << size << " ply " << ply << " level " << level;
                EXPECT_EQ(choice(game), chosen);
            }
            walk = walk * 1103515245u + 12345u;
            const Square move = legal[(walk >> 16) % legal.size()];
            applyMove(game, move.first, move.second, diskToMove(game));
            game.currentPlayer = 1 - game.currentPlayer;
        }
    }
}

TEST(Bot, LeavesTheGameUnchanged) {
    // Expert, which searches for most of a second, is checked in its own tests.
    for (int level : {-1, 0, 1, 2, 3, 5}) {
        for (Game game :
             {afterBlackOpened(level), againstComputer(4, level), againstComputer(10, level)}) {
            unsigned char before[sizeof(Game)];
            std::memcpy(before, &game, sizeof(Game));
            std::srand(7);
            choice(game);
            // The object's own bytes against a copy of them, padding included.
            // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
            EXPECT_EQ(std::memcmp(before, &game, sizeof(Game)), 0) << "level " << level;
        }
    }
}

// Only Easy draws random numbers.
TEST(Bot, OtherLevelsDrawNothing) {
    std::srand(11);
    const int first = std::rand();
    for (int level : {-1, 0, 2, 3, 5}) {
        std::srand(11);
        choice(againstComputer(6, level));
        EXPECT_EQ(std::rand(), first) << "level " << level;
    }
}

TEST(Bot, NoLegalSquareGivesTheCorner) {
    // One empty square, but nothing to bracket.
    Game full = position({"BBBB", "BBBB", "BBBB", "BBB "}, person("Ann"), computer());
    for (int toMove : {0, 1}) {
        full.currentPlayer = toMove;
        for (int level : {0, 1, 2, 3, BOT_EXPERT}) {
            full.botDifficulty = level;
            EXPECT_EQ(choice(full), Square(0, 0)) << "level " << level << " side " << toMove;
        }
    }
}

// Easy takes each legal square in row-major order on an even draw, one draw
// per square visited, and the first square when every draw is odd. The
// expected choice replays the same seed, so no C library's sequence is
// assumed.
TEST(Bot, EasyDrawsOncePerSquareUntilAnEvenDraw) {
    for (const Game& game : {againstComputer(4, BOT_EASY), afterBlackOpened(BOT_EASY)}) {
        const std::vector<Square> legal = legalSquares(game);
        std::set<Square> reached;
        for (unsigned seed = 1; seed <= 200; ++seed) {
            std::srand(seed);
            Square expected = legal[0];
            for (const Square& s : legal) {
                if (std::rand() % 2 == 0) {
                    expected = s;
                    break;
                }
            }
            const int nextDraws[2] = {std::rand(), std::rand()};

            std::srand(seed);
            const Square chosen = choice(game);
            EXPECT_EQ(chosen, expected) << "seed " << seed;
            EXPECT_EQ(std::rand(), nextDraws[0]) << "seed " << seed << ": draws used";
            EXPECT_EQ(std::rand(), nextDraws[1]) << "seed " << seed << ": draws used";
            EXPECT_NE(std::find(legal.begin(), legal.end(), chosen), legal.end());
            reached.insert(chosen);
        }
        EXPECT_EQ(reached, std::set<Square>(legal.begin(), legal.end()));
    }
}

}  // namespace
