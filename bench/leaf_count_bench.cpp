// The rules' leaf count from the 8 by 8 opening: legality tests and flips at
// the rate a deep search would need them.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "mid_game.h"
#include "rules/leaf_count.h"

namespace {

// Known total of the 8 by 8 opening to depth 8.
constexpr int DEPTH = 8;
constexpr uint64_t LEAVES_AT_DEPTH = 390216;

void BM_CountLeaves(benchmark::State& state) {
    const Game game = openingPosition(8);
    uint64_t leaves = 0;
    for (auto _ : state) {
        leaves = countLeaves(game, DEPTH);
        benchmark::DoNotOptimize(leaves);
    }
    if (leaves != LEAVES_AT_DEPTH) state.SkipWithError("wrong leaf count to depth 8");
    state.counters["leaves"] =
        benchmark::Counter(static_cast<double>(leaves) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_CountLeaves)->Unit(benchmark::kMillisecond);
