#include "rules/bot.h"

#include <cstdlib>

#include "rules/expert.h"
#include "rules/rules.h"

const int32_t positionWeight[MAX_BOARD_SIZE][MAX_BOARD_SIZE] = {
    {100, -20, 10, 5, 5, 10, -20, 100, 0, 0},
    {-20, -50, -2, -2, -2, -2, -50, -20, 0, 0},
    {10, -2, 5, 1, 1, 5, -2, 10, 0, 0},
    {5, -2, 1, 1, 1, 1, -2, 5, 0, 0},
    {5, -2, 1, 1, 1, 1, -2, 5, 0, 0},
    {10, -2, 5, 1, 1, 5, -2, 10, 0, 0},
    {-20, -50, -2, -2, -2, -2, -50, -20, 0, 0},
    {100, -20, 10, 5, 5, 10, -20, 100, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

namespace {

// The Expert thinks for at most 950 ms of the turn's one second, so the
// move is shown on time on a slow machine too.
constexpr SearchLimits EXPERT_LIMITS{0, 950};

// Hard: twice the square's weight, less the weight of every square the
// opponent could reply on. Replies are only tested, never played.
int32_t replyPenaltyScore(const Game& after, int row, int col, char opp) {
    int32_t score = 2 * positionWeight[row][col];
    for (int k = 0; k < after.size; ++k) {
        for (int l = 0; l < after.size; ++l) {
            // A reply on a bad square raises the score: a corner (weight 100) that leaves replies
            // weighted -20 and 10 gives 200 + 20 - 10 = 210.
            if (isValidMove(after, k, l, opp)) score -= positionWeight[k][l];
        }
    }
    return score;
}

}  // namespace

void botMove(const Game& game, int& row, int& col) {
    if (game.botDifficulty == BOT_EXPERT) {
        expertMove(game, EXPERT_LIMITS, row, col);
        return;
    }
    const char me = diskToMove(game);
    const char opp = opponentDisk(me);
    int32_t best = -100000;
    bool found = false;
    for (int r = 0; r < game.size; ++r) {
        for (int c = 0; c < game.size; ++c) {
            if (!isValidMove(game, r, c, me)) continue;
            found = true;
            if (game.botDifficulty == BOT_EASY && std::rand() % 2 == 0) {
                row = r;
                col = c;
                return;
            }
            Game after = game;
            applyMove(after, r, c, me);
            int32_t score = 0;
            if (game.botDifficulty == BOT_NORMAL) {
                score = positionWeight[r][c] + countDisks(after, me) - countDisks(after, opp);
            } else if (game.botDifficulty == BOT_HARD) {
                score = replyPenaltyScore(after, r, c, opp);
            }
            // Strictly greater: among equal scores the first square wins.
            if (score > best) {
                best = score;
                row = r;
                col = c;
            }
        }
    }
    if (!found) {
        row = 0;
        col = 0;
    }
}
