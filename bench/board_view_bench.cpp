// One 10 by 10 board frame drawn the way the game draws it: composed and
// inserted into std::cout, with the stream's buffer emptied into a sink
// instead of a terminal. Hints on and off; and the status rows under it, the
// rest of a person's frame.
#include <benchmark/benchmark.h>

#include <iostream>
#include <streambuf>

#include "console/board_view.h"
#include "console/console.h"
#include "mid_game.h"

namespace {

constexpr int MID_GAME_PLIES = 30;

// A stream buffer of the game's size that discards what it holds on every
// flush or overflow, counting the bytes.
struct Sink : std::streambuf {
    char buffer[1 << 16];
    long long bytes = 0;
    Sink() { setp(buffer, buffer + sizeof buffer); }
    int sync() override {
        bytes += pptr() - pbase();
        setp(buffer, buffer + sizeof buffer);
        return 0;
    }
    int_type overflow(int_type c) override {
        sync();
        if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
};

// Sends std::cout to `buffer` for the scope, and back on every way out.
struct CoutRedirect {
    explicit CoutRedirect(std::streambuf* buffer) : saved(std::cout.rdbuf(buffer)) {}
    ~CoutRedirect() { std::cout.rdbuf(saved); }
    std::streambuf* saved;
};

void BM_DrawBoard(benchmark::State& state) {
    Game game = midGamePosition(MID_GAME_PLIES);
    game.hintsEnabled = state.range(0) != 0;
    Sink sink;
    {
        CoutRedirect redirect(&sink);
        for (auto _ : state) {
            drawBoard(game, 4, 7);
            benchmark::ClobberMemory();
        }
    }
    sink.sync();
    if (sink.bytes == 0) {
        state.SkipWithError("drawBoard wrote nothing");
        return;
    }
    const double perFrame =
        static_cast<double>(sink.bytes) / static_cast<double>(state.iterations());
    state.counters["bytesPerFrame"] = perFrame;
    state.SetBytesProcessed(sink.bytes);
}

// The rest of a frame of a person's turn: three status rows erased, the cursor
// moved to the first, and the turn line.
void BM_StatusRows(benchmark::State& state) {
    Sink sink;
    {
        CoutRedirect redirect(&sink);
        for (auto _ : state) {
            clearLinesBelow(24, 3);
            moveToRow(24);
            std::cout << "Ann"
                      << "'s turn: "
                      << "Black ●"
                      << "\n";
            benchmark::ClobberMemory();
        }
    }
    sink.sync();
    state.counters["bytesPerFrame"] =
        static_cast<double>(sink.bytes) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_StatusRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawBoard)->ArgName("hints")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
