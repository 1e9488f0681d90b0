// The reference players the Expert is measured against, checked against the
// rules themselves: hand-made endings, a solve with no pruning, and legal
// squares over whole games.
#include "support/reference_players.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "rules/rules.h"
#include "support/board_fixture.h"

namespace {

Game board(const std::vector<std::string>& rows, int toMove = 0) {
    return position(rows, person("Ann"), person("Bob"), toMove);
}

bool sameGame(const Game& a, const Game& b) {
    return a.size == b.size && a.currentPlayer == b.currentPlayer &&
           std::memcmp(a.board, b.board, sizeof a.board) == 0;
}

// The disk difference for the side to move after every line is played out,
// with no pruning at all.
int fullMinimax(const Game& game, bool passed) {
    const char me = diskToMove(game);
    int best = -1000;
    for (int r = 0; r < game.size; ++r) {
        for (int c = 0; c < game.size; ++c) {
            if (!isValidMove(game, r, c, me)) continue;
            Game after = game;
            applyMove(after, r, c, me);
            best = std::max(best, -fullMinimax(withTurnPassed(after), false));
        }
    }
    if (best != -1000) return best;
    if (passed) return countDisks(game, me) - countDisks(game, opponentDisk(me));
    return -fullMinimax(withTurnPassed(game), true);
}

bool isFinished(const Game& game) {
    const char me = diskToMove(game);
    return !hasAnyValidMove(game, me) && !hasAnyValidMove(game, opponentDisk(me));
}

// One random ply: a random square, or a pass when the side has none.
Game randomPly(const Game& game, std::mt19937& random) {
    const char me = diskToMove(game);
    Game next = game;
    int row = 0;
    int col = 0;
    randomMove(game, random, row, col);
    if (hasAnyValidMove(game, me)) applyMove(next, row, col, me);
    return withTurnPassed(next);
}

// `plies` random plies from the opening of `size`, fewer if the game ends.
Game randomPosition(int size, int plies, std::mt19937& random) {
    Game game = opening(size);
    for (int i = 0; i < plies && !isFinished(game); ++i) game = randomPly(game, random);
    return game;
}

TEST(ExactValue, HandMadeEndings) {
    struct Case {
        std::vector<std::string> rows;
        int toMove;
        int value;
    };
    const std::vector<Case> cases = {
        // A full board: the count, for either side.
        {{"BBBB", "BBBB", "WWWW", "WWWB"}, 0, 2},
        {{"BBBB", "BBBB", "WWWW", "WWWB"}, 1, -2},
        // Empties no one can take count for nobody.
        {{"BB  ", "BBBB", "BBBB", "BBBB"}, 0, 14},
        {{"BB  ", "BBBB", "BBBB", "BBBB"}, 1, -14},
        // Black's last square flips both white disks; White has no move,
        // passes, and Black plays it all the same.
        {{"BBBB", "BBBB", "BBBW", "BBW "}, 0, 16},
        {{"BBBB", "BBBB", "BBBW", "BBW "}, 1, -16},
        // Perfect play from the 4 by 4 opening: White wins 11 to 3.
        {{"    ", " WB ", " BW ", "    "}, 0, -8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows[0] + "|" + c.rows[1] + "|" + c.rows[2] + "|" + c.rows[3]);
        EXPECT_EQ(exactValue(board(c.rows, c.toMove)), c.value);
    }
}

// The best exact value among the side to move's squares.
int bestMoveValue(const Game& game) {
    int best = -1000;
    for (int r = 0; r < game.size; ++r) {
        for (int c = 0; c < game.size; ++c) {
            if (isValidMove(game, r, c, diskToMove(game))) {
                best = std::max(best, exactMoveValue(game, r, c));
            }
        }
    }
    return best;
}

// Pruning changes no value: the solve agrees with a search of every line,
// and the best move's value is the position's, on random endgames of every
// size, passes and early ends included.
TEST(ExactValue, AgreesWithAFullSearchOfEveryLine) {
    std::mt19937 random(11);
    int withMove = 0;
    for (int i = 0; i < 18; ++i) {
        const int size = 4 + 2 * (i % 3);
        const Game game = randomPosition(size, size * size - 4 - 7, random);
        const int value = exactValue(game);
        EXPECT_EQ(value, fullMinimax(game, false));
        if (!hasAnyValidMove(game, diskToMove(game))) continue;
        ++withMove;
        EXPECT_EQ(bestMoveValue(game), value);
    }
    EXPECT_GT(withMove, 12);
}

using PlayerMove = void (*)(const Game&, std::mt19937&, int&, int&);

// The player's square is legal when the side to move has one, (0, 0)
// otherwise, and the game is left as it was.
void expectLegalChoice(PlayerMove player, const Game& game, std::mt19937& random) {
    const Game before = game;
    int row = -1;
    int col = -1;
    player(game, random, row, col);
    EXPECT_TRUE(sameGame(game, before));
    if (hasAnyValidMove(game, diskToMove(game))) {
        EXPECT_TRUE(isValidMove(game, row, col, diskToMove(game))) << row << "," << col;
    } else {
        EXPECT_TRUE(row == 0 && col == 0) << row << "," << col;
    }
}

// Every player, over a whole random game of each size (the four-ply search
// only up to 8 by 8, to keep the test quick).
TEST(ReferencePlayers, PlayLegalSquaresOverWholeGames) {
    std::mt19937 random(5);
    const PlayerMove players[] = {
        [](const Game& g, std::mt19937& r, int& row, int& col) { randomMove(g, r, row, col); },
        [](const Game& g, std::mt19937&, int& row, int& col) { cornerRuleMove(g, row, col); },
        [](const Game& g, std::mt19937&, int& row, int& col) { fourPlyMove(g, row, col); },
    };
    for (const int size : {4, 6, 8, 10}) {
        const int count = size < 10 ? 3 : 2;
        Game game = opening(size);
        while (true) {
            for (int p = 0; p < count; ++p) expectLegalChoice(players[p], game, random);
            if (isFinished(game)) break;
            game = randomPly(game, random);
        }
    }
}

// The corner rule: a corner first, even when another square leaves fewer
// replies; then no square next to an empty corner while another exists;
// then the fewest replies, the first in row-major order on a tie.
TEST(CornerRule, CornerThenAvoidanceThenFewestReplies) {
    struct Case {
        std::vector<std::string> rows;
        int row;
        int col;
    };
    const std::vector<Case> cases = {
        // (4,5) leaves White no reply and (5,3) two; the corner (5,5) three.
        {{"      ", "      ", "W     ", "   B  ", "  BWW ", "      "}, 5, 5},
        // (5,1) leaves no reply, but it touches the empty corner (5,0).
        {{"  B   ", "   W B", "      ", " B    ", " W    ", "      "}, 2, 4},
        // Every square touches a corner and each leaves three replies.
        {{"    ", " WB ", " BW ", "    "}, 0, 1},
        // The four openings leave three replies each.
        {{"        ", "        ", "        ", "   WB   ", "   BW   ", "        ", "        ",
          "        "},
         2,
         3},
    };
    for (const Case& c : cases) {
        int row = -1;
        int col = -1;
        cornerRuleMove(board(c.rows), row, col);
        EXPECT_EQ(row * 100 + col, c.row * 100 + c.col) << c.rows[0] << "|" << c.rows[1];
    }
}

// The leaf score, each term mine minus theirs: one corner each way (+25);
// Black's disks at (1,4) and (4,0) touch empty corners (-24), its disk at
// (1,1) touches a taken one and does not count; Black's one legal square,
// (4,4), against none of White's (+1).
TEST(FourPly, ScoresCornersTheirNeighboursAndMobility) {
    const std::vector<std::string> rows = {"B     ", " B  B ", "  W   ",
                                           "   W  ", "B     ", "      "};
    EXPECT_EQ(fourPlyScore(board(rows, 0)), 2);
    EXPECT_EQ(fourPlyScore(board(rows, 1)), -2);
}

// The four-ply search takes a wipe-out, the end of the game won, over the
// squares before it; from a symmetric opening its four equal squares give
// the first.
TEST(FourPly, TakesTheWinAndTheFirstOfEqualSquares) {
    int row = -1;
    int col = -1;
    fourPlyMove(board({"      ", "  B   ", "  W   ", " BW   ", "      ", "      "}), row, col);
    EXPECT_EQ(row * 100 + col, 402);
    for (const int size : {6, 8, 10}) {
        fourPlyMove(opening(size), row, col);
        EXPECT_EQ(row * 100 + col, (size / 2 - 2) * 100 + size / 2 - 1) << size;
    }
}

}  // namespace
