// One computer move at each level on a 10 by 10 mid-game position.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "mid_game.h"
#include "rules/bot.h"
#include "rules/rules.h"

namespace {

// Counted in plies, so a passed turn uses one up too.
constexpr int MID_GAME_PLIES = 30;

void BM_BotMove(benchmark::State& state) {
    Game game = midGamePosition(MID_GAME_PLIES);
    game.botDifficulty = static_cast<int32_t>(state.range(0));
    const char me = diskToMove(game);
    const int mine = legalSquareCount(game, me);
    const int theirs = legalSquareCount(game, opponentDisk(me));
    // With fewer than two squares a side has no real choice, and the timing would say little about
    // how the level picks a move.
    if (mine < 2 || theirs < 2) {
        state.SkipWithError("the mid-game position has too few legal squares");
        return;
    }
    std::srand(1);  // Easy's coin flips, the same sequence every run
    int row = 0;
    int col = 0;
    for (auto _ : state) {
        // The choice is never applied to the board, so each iteration decides on the same
        // position.
        botMove(game, row, col);
        benchmark::DoNotOptimize(row);
        benchmark::DoNotOptimize(col);
    }
    // Tests the last choice only, after the loop, so the legality check is not timed.
    if (!isValidMove(game, row, col, me)) state.SkipWithError("botMove chose an illegal square");
    // Four opening disks plus one per move: 30 plies without a pass give 34.
    state.counters["disks"] = countDisks(game, BLACK_DISK) + countDisks(game, WHITE_DISK);
    state.counters["legalSquares"] = mine;
    state.counters["opponentSquares"] = theirs;
    state.SetLabel("10x10 mid-game, " + std::to_string(MID_GAME_PLIES) + " plies in");
}

}  // namespace

BENCHMARK(BM_BotMove)
    ->ArgName("level")
    ->Arg(BOT_EASY)
    ->Arg(BOT_NORMAL)
    ->Arg(BOT_HARD)
    ->Unit(benchmark::kMicrosecond);
