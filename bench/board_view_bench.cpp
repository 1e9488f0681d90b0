// One 10 by 10 board frame drawn into memory: the cost of a redraw without the
// terminal's own.
#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>

#include "console/board_view.h"
#include "mid_game.h"

namespace {

constexpr int MID_GAME_PLIES = 30;

// Sends std::cout to `buffer` for the scope, and back on every way out.
struct CoutRedirect {
    explicit CoutRedirect(std::streambuf* buffer) : saved(std::cout.rdbuf(buffer)) {}
    ~CoutRedirect() { std::cout.rdbuf(saved); }
    std::streambuf* saved;
};

void BM_DrawBoard(benchmark::State& state) {
    const Game game = midGamePosition(MID_GAME_PLIES);
    std::stringbuf frame;
    CoutRedirect redirect(&frame);
    for (auto _ : state) {
        // Back to the start rather than a fresh string: the buffer keeps its
        // capacity, so the loop times drawBoard and not the allocator.
        frame.pubseekpos(0, std::ios_base::out);
        drawBoard(game, 4, 7);
        benchmark::ClobberMemory();
    }
    const auto bytes =
        static_cast<std::size_t>(frame.pubseekoff(0, std::ios_base::cur, std::ios_base::out));
    if (bytes == 0) state.SkipWithError("drawBoard wrote nothing");
    state.counters["bytesPerFrame"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

}  // namespace

BENCHMARK(BM_DrawBoard)->Unit(benchmark::kMicrosecond);
