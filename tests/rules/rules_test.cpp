#include "rules/rules.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "rules/leaf_count.h"
#include "support/board_fixture.h"

namespace {

using Square = std::pair<int, int>;

// Scans row by row, so the result is sorted by row, then column. Expected lists must keep that
// order, because vectors compare element by element.
std::vector<Square> legalSquares(const Game& game, char disk) {
    std::vector<Square> squares;
    for (int r = 0; r < game.size; ++r) {
        for (int c = 0; c < game.size; ++c) {
            if (isValidMove(game, r, c, disk)) squares.emplace_back(r, c);
        }
    }
    return squares;
}

TEST(Rules, OpeningPositionAndBlacksLegalSquares) {
    struct Case {
        int size;
        std::vector<Square> black;
    };
    // With m as half the side, Black's squares are (m-2,m-1), (m-1,m-2), (m,m+1) and (m+1,m). For
    // side 8, m is 4, and (2,3) brackets White's (3,3) against Black's (4,3).
    const Case cases[] = {
        {4, {{0, 1}, {1, 0}, {2, 3}, {3, 2}}},
        {6, {{1, 2}, {2, 1}, {3, 4}, {4, 3}}},
        {8, {{2, 3}, {3, 2}, {4, 5}, {5, 4}}},
        {10, {{3, 4}, {4, 3}, {5, 6}, {6, 5}}},
    };
    for (const Case& c : cases) {
        const Game game = opening(c.size);
        const int m = c.size / 2;
        EXPECT_EQ(game.board[m - 1][m - 1], 'W') << c.size;
        EXPECT_EQ(game.board[m][m], 'W') << c.size;
        EXPECT_EQ(game.board[m - 1][m], 'B') << c.size;
        EXPECT_EQ(game.board[m][m - 1], 'B') << c.size;
        EXPECT_EQ(game.currentPlayer, 0);
        EXPECT_EQ(countDisks(game, 'B'), 2);
        EXPECT_EQ(countDisks(game, 'W'), 2);
        EXPECT_EQ(legalSquares(game, 'B'), c.black) << c.size;
    }
}

TEST(Rules, InitializeKeepsDifficultyAndCopiesSettings) {
    Game game{};
    // Set beforehand and not passed to the call, so finding it afterwards shows that
    // initialization leaves it alone.
    game.botDifficulty = BOT_HARD;
    initializeGame(game, GameConfig{6, true}, person("Ann"), computer());
    EXPECT_EQ(game.botDifficulty, BOT_HARD);
    EXPECT_EQ(game.size, 6);
    EXPECT_TRUE(game.hintsEnabled);
    EXPECT_STREQ(game.player[1].name, "BOT");
    EXPECT_TRUE(game.player[1].isBot);
}

// Where assertions are compiled in (the Debug and sanitizer builds), a caller
// that breaks a rule function's precondition stops there, before any write
// past the board.
#ifndef NDEBUG
TEST(RulesDeathTest, BrokenPreconditionsStopTheProgram) {
    // A death check runs its statement in a child process, so this one game serves all four
    // unchanged. Side 12 is even but too large; side 5 is in range but odd.
    Game game = opening(4);
    EXPECT_DEATH(initializeGame(game, GameConfig{12, false}, person("Ann"), person("Bob")),
                 "isValidBoardSize");
    EXPECT_DEATH(initializeGame(game, GameConfig{5, false}, person("Ann"), person("Bob")),
                 "isValidBoardSize");
    EXPECT_DEATH(applyMove(game, 4, 0, 'B'), "isOnBoard");
    EXPECT_DEATH(applyMove(game, 0, -1, 'B'), "isOnBoard");
}
#endif

TEST(Rules, BlackPlaysTwoThreeOnEightByEight) {
    Game game = opening(8);
    // The disk on (2,3) flips (3,3), closed by Black's (4,3): Black goes from 2 to 4, one placed
    // and one flipped, and White from 2 to 1.
    applyMove(game, 2, 3, 'B');
    EXPECT_EQ(game.board[2][3], 'B');
    EXPECT_EQ(game.board[3][3], 'B');
    EXPECT_EQ(countDisks(game, 'B'), 4);
    EXPECT_EQ(countDisks(game, 'W'), 1);
    EXPECT_EQ(game.currentPlayer, 0) << "applyMove never changes the side to move";
    EXPECT_EQ(legalSquares(game, 'W'), (std::vector<Square>{{2, 2}, {2, 4}, {4, 2}}));
}

TEST(Rules, OccupiedAndOffBoardSquaresAreNeverLegal) {
    Game game = opening(4);
    EXPECT_FALSE(isValidMove(game, 1, 1, 'B'));  // holds White
    EXPECT_FALSE(isValidMove(game, -1, 0, 'B'));
    EXPECT_FALSE(isValidMove(game, 0, 4, 'B'));
    EXPECT_FALSE(isValidMove(game, 4, 4, 'B'));
    // Black on (0,2) would bracket (0,1): legal while empty, never once occupied.
    Game g = position({"BW  ", "    ", "    ", "    "}, person("Ann"), person("Bob"));
    EXPECT_TRUE(isValidMove(g, 0, 2, 'B'));
    g.board[0][2] = 'W';
    EXPECT_FALSE(isValidMove(g, 0, 2, 'B')) << "occupied even though it would bracket";
}

TEST(Rules, FlipsEveryBracketedLineAndNothingThatReachesTheEdge) {
    // Black on (2,2) brackets north, east and south-west; west runs to the edge.
    Game g = position({"  B   ", "  W   ", "WW WWB", " W    ", "B     ", "      "}, person("Ann"),
                      person("Bob"));
    ASSERT_TRUE(isValidMove(g, 2, 2, 'B'));
    // Four disks turn: one north, two east, one south-west. The pair to the east shows that a run
    // flips whole, not just its nearest disk.
    applyMove(g, 2, 2, 'B');
    EXPECT_EQ(g.board[1][2], 'B');
    EXPECT_EQ(g.board[2][3], 'B');
    EXPECT_EQ(g.board[2][4], 'B');
    EXPECT_EQ(g.board[3][1], 'B');
    EXPECT_EQ(g.board[2][1], 'W') << "a run to the edge flips nothing";
    EXPECT_EQ(g.board[2][0], 'W');
}

TEST(Rules, CountIgnoresStorageOutsideTheBoard) {
    Game game = opening(4);
    // Fills row 4 and column 4, just outside a board of side 4, where a count over the whole array
    // would pick them up.
    for (int i = 0; i < 10; ++i) {
        game.board[4][i] = 'B';
        game.board[i][4] = 'B';
    }
    EXPECT_EQ(countDisks(game, 'B'), 2);
    EXPECT_FALSE(isValidMove(game, 3, 4, 'W'));
}

// The board's bounds as the rules meet them on every size: a line that runs
// to the far corner brackets there and flips, and a square one past the last
// row or column is never legal.
TEST(Rules, TheFarCornerIsOnTheBoardAndOnePastItIsNot) {
    for (int n : {4, 6, 8, 10}) {
        SCOPED_TRACE(n);
        // Black in the top-left corner, White down the diagonal to the far
        // one, and a White disk alone at the start of the last row.
        const auto side = static_cast<std::size_t>(n);
        std::vector<std::string> rows(side, std::string(side, ' '));
        rows[0][0] = 'B';
        for (std::size_t i = 1; i + 1 < side; ++i) rows[i][i] = 'W';
        rows[side - 1][0] = 'W';
        Game g = position(rows, person("Ann"), person("Bob"));
        EXPECT_FALSE(isValidMove(g, n - 1, n, 'B'));
        EXPECT_FALSE(isValidMove(g, n, n - 1, 'B'));
        ASSERT_TRUE(isValidMove(g, n - 1, n - 1, 'B'));
        applyMove(g, n - 1, n - 1, 'B');
        EXPECT_EQ(countDisks(g, 'B'), n);
        EXPECT_EQ(g.board[n - 1][0], 'W') << "a lone disk on the edge row stays";
        EXPECT_TRUE(isOnBoard(n - 1, n - 1, n));
        EXPECT_FALSE(isOnBoard(n, 0, n));
        EXPECT_FALSE(isOnBoard(0, -1, n));
    }
}

// The opponent of any cell letter but Black is Black: an empty square's
// too, which the record holds and no rule asks.
TEST(Rules, OpponentDisk) {
    const std::pair<char, char> cases[] = {{'B', 'W'}, {'W', 'B'}, {' ', 'B'}, {'x', 'B'}};
    for (const auto& [disk, opponent] : cases) EXPECT_EQ(opponentDisk(disk), opponent) << disk;
}

TEST(Rules, HasAnyValidMove) {
    Game game = opening(4);
    EXPECT_TRUE(hasAnyValidMove(game, 'B'));
    EXPECT_TRUE(hasAnyValidMove(game, 'W'));
    const Game g = position({"B   ", "    ", "    ", "    "}, person("Ann"), person("Bob"));
    EXPECT_FALSE(hasAnyValidMove(g, 'B'));
    EXPECT_FALSE(hasAnyValidMove(g, 'W'));
}

TEST(Rules, LeafCountsFromTheEightByEightOpening) {
    // Entry depth - 1 belongs to each depth. Black has 4 first moves and White 3 replies to each,
    // hence 4, then 4 * 3 = 12.
    const uint64_t expected[] = {4, 12, 56, 244, 1396, 8200, 55092, 390216};
    const Game game = opening(8);
    for (int depth = 1; depth <= 8; ++depth) {
        EXPECT_EQ(countLeaves(game, depth), expected[depth - 1]) << "depth " << depth;
    }
}

TEST(Rules, LeafCountPassesAndStopsWhenNeitherSideCanMove) {
    const Game alone = position({"B   ", "    ", "    ", "    "}, person("Ann"), person("Bob"));
    EXPECT_EQ(countLeaves(alone, 5), 1u) << "no moves for either side is a leaf";
    // White cannot move, Black can: White's pass is one ply.
    const Game g = position({"BW  ", "    ", "    ", "    "}, person("Ann"), person("Bob"), 1);
    // Black's only disk sits in the corner, with no square beyond it for White to bracket from.
    // Without this, the counts below would not be testing a pass.
    ASSERT_FALSE(hasAnyValidMove(g, 'W'));
    EXPECT_EQ(countLeaves(g, 1), 1u);
    EXPECT_EQ(countLeaves(g, 2), 1u) << "the pass, then Black's one move (0,2)";
}

}  // namespace
