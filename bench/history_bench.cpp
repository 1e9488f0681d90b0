// Opening the history viewer on a log of a million games: the whole log is
// read to find its newest thousand records, in bounded memory, and the first
// page drawn. The keys and the screen are the scripted terminal's.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "records/history.h"
#include "support/scripted_terminal.h"

namespace fs = std::filesystem;

namespace {

constexpr int LOG_RECORDS = 1000000;

// A folder of its own holding the long log, entered for the benchmark's run.
struct LongLog {
    LongLog() {
        std::random_device random;
        folder = fs::temp_directory_path() / ("karvane-bench-" + std::to_string(random()));
        fs::create_directories(folder);
        previous = fs::current_path();
        fs::current_path(folder);
        std::ofstream log(HISTORY_FILE, std::ios::binary);
        for (int n = 0; n < LOG_RECORDS; ++n) {
            log << "Date: Mon Jan  1 00:00:00 2024\nPlayer 1: Ann | Score: " << n % 65
                << "\nPlayer 2: Bob | Score: 24\nWinner: Ann\n"
                << HISTORY_SEPARATOR << "\n";
        }
        bytes = static_cast<double>(log.tellp());
    }
    ~LongLog() {
        std::error_code ignored;
        fs::current_path(previous, ignored);
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
    fs::path previous;
    double bytes = 0;
};

void BM_OpenMillionRecordHistory(benchmark::State& state) {
    const LongLog log;
    for (auto _ : state) {
        ScriptedTerminal term;
        term.keys({'q'});
        gameHistory();
        if (term.output().find("Total Records: 1000\n") == std::string::npos) {
            state.SkipWithError("the viewer did not show the newest thousand");
            break;
        }
    }
    state.counters["logBytes"] = log.bytes;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(log.bytes));
}

}  // namespace

BENCHMARK(BM_OpenMillionRecordHistory)->Unit(benchmark::kMillisecond);
