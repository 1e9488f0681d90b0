// Opening the history viewer on logs of 10^3, 10^6 and 10^7 records and on a
// gigabyte of blank lines (a log with no record at all): the newest thousand
// records are found, in bounded memory, and the first page drawn. The keys
// and the screen are the scripted terminal's. The logs are built once, in a
// temporary folder removed at the end; all four take about 2.3 GB, which the
// output says before they are built.
//
//   karvane_history_bench [--logs=1e3,1e6,1e7,blank] [benchmark flags]
//
// The paired benchmark opens the longest and the shortest log chosen in
// alternating rounds and reports the median of each and their ratio, so a
// busy machine slows both alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "records/history.h"
#include "support/scripted_terminal.h"

namespace fs = std::filesystem;

namespace {

constexpr long long BLANK_BYTES = 1000LL * 1000 * 1000;

// One log the benchmark opens: `records` games, or none and a gigabyte of
// blank lines.
struct Log {
    std::string name;
    long long records = 0;
    fs::path folder;
    long long bytes = 0;
};

std::string record(long long n) {
    std::ostringstream text;
    text << "Date: Mon Jan  1 00:00:00 2024\nPlayer 1: Ann | Score: " << n % 65
         << "\nPlayer 2: Bob | Score: 24\nWinner: Ann\n"
         << HISTORY_SEPARATOR << "\n";
    return text.str();
}

// Writes the log in large pieces, so building 2.3 GB takes seconds.
long long writeLog(const fs::path& path, long long records) {
    std::ofstream out(path, std::ios::binary);
    std::string piece;
    long long written = 0;
    const auto flush = [&] {
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        written += static_cast<long long>(piece.size());
        piece.clear();
    };
    if (records == 0) {
        while (written < BLANK_BYTES) {
            piece.assign(1 << 20, '\n');
            flush();
        }
        return written;
    }
    for (long long n = 0; n < records; ++n) {
        piece += record(n);
        if (piece.size() >= (1 << 20)) flush();
    }
    flush();
    return written;
}

// The folder the logs are built in, removed at exit.
struct Workspace {
    fs::path root;
    fs::path previous = fs::current_path();
    ~Workspace() {
        std::error_code ignored;
        fs::current_path(previous, ignored);
        if (!root.empty()) fs::remove_all(root, ignored);
    }
};

Workspace workspace;
std::vector<Log> logs;

bool parseLogs(const std::string& list) {
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) {
        Log log;
        log.name = item;
        if (item == "blank") {
            log.records = 0;
        } else if (item.size() == 3 && item.compare(0, 2, "1e") == 0 && item[2] >= '0' &&
                   item[2] <= '9') {
            log.records = 1;
            for (int i = item[2] - '0'; i > 0; --i) log.records *= 10;
        } else {
            return false;
        }
        logs.push_back(log);
    }
    return !logs.empty();
}

// About 120 bytes a record; the blank log holds BLANK_BYTES.
double gigabytesOf(const std::vector<Log>& chosen) {
    double bytes = 0;
    for (const Log& log : chosen) {
        bytes += log.records == 0 ? static_cast<double>(BLANK_BYTES)
                                  : 120.0 * static_cast<double>(log.records);
    }
    return bytes / 1e9;
}

void buildLogs() {
    std::random_device random;
    workspace.root = fs::temp_directory_path() / ("karvane-bench-" + std::to_string(random()));
    std::printf("Building the logs in %s: about %.1f GB (all four: about 2.3 GB)...\n",
                workspace.root.c_str(), gigabytesOf(logs));
    for (Log& log : logs) {
        log.folder = workspace.root / log.name;
        fs::create_directories(log.folder);
        log.bytes = writeLog(log.folder / HISTORY_FILE, log.records);
        std::printf("  %-5s %lld records, %lld bytes\n", log.name.c_str(), log.records, log.bytes);
    }
    std::fflush(stdout);
}

// What the first screen must say: the newest thousand, or that there is none.
std::string expectedText(const Log& log) {
    if (log.records == 0) return "No game history available.\n";
    return "Total Records: " + std::to_string(std::min(log.records, 1000LL)) + "\n";
}

// Opens the viewer in the log's folder and leaves it; false when the screen
// is not what it should be.
bool openOnce(const Log& log) {
    fs::current_path(log.folder);
    ScriptedTerminal term;
    term.keys({'q', 'q'});
    gameHistory();
    return term.output().find(expectedText(log)) != std::string::npos;
}

void openHistory(benchmark::State& state, const Log* log) {
    for (auto _ : state) {
        if (!openOnce(*log)) {
            state.SkipWithError("the viewer did not show what the log holds");
            break;
        }
    }
    state.counters["logBytes"] = static_cast<double>(log->bytes);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The longest log against the shortest, one open each per round.
void openPaired(benchmark::State& state, const Log* shortest, const Log* longest) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> shortTimes;
    std::vector<double> longTimes;
    for (auto _ : state) {
        for (const Log* log : {shortest, longest}) {
            const Clock::time_point start = Clock::now();
            const bool shown = openOnce(*log);
            const std::chrono::duration<double, std::milli> took = Clock::now() - start;
            (log == shortest ? shortTimes : longTimes).push_back(took.count());
            if (!shown) state.SkipWithError("the viewer did not show what the log holds");
        }
    }
    if (shortTimes.empty()) return;
    state.counters["shortMs"] = median(shortTimes);
    state.counters["longMs"] = median(longTimes);
    state.counters["ratio"] = median(longTimes) / median(shortTimes);
}

void registerBenchmarks() {
    const Log* shortest = nullptr;
    const Log* longest = nullptr;
    for (const Log& log : logs) {
        benchmark::RegisterBenchmark(("BM_OpenHistory/" + log.name).c_str(), openHistory, &log)
            ->Unit(benchmark::kMillisecond);
        if (log.records == 0) continue;
        if (shortest == nullptr || log.records < shortest->records) shortest = &log;
        if (longest == nullptr || log.records > longest->records) longest = &log;
    }
    if (shortest != nullptr && longest != shortest) {
        const std::string name = "BM_OpenHistoryPaired/" + longest->name + "_vs_" + shortest->name;
        benchmark::RegisterBenchmark(name.c_str(), openPaired, shortest, longest)
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string chosen = "1e3,1e6,1e7,blank";
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--logs=", 7) == 0) {
            chosen = argv[i] + 7;
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (!parseLogs(chosen)) {
        std::fprintf(
            stderr,
            "--logs: a comma-separated list of 1eN (10^N records, N from 0 to 9) and blank\n");
        return 2;
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    buildLogs();
    registerBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
