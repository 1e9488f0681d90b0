// How strong and how fast the Expert is. Printed first, as tables: its
// matches against the reference players (random, the corner rule, the
// four-ply search) and against the Hard level, on each board size, as Black
// and as White, from openings of two to four random plies; then the exact
// checks, that its move keeps the position's exact value in every position
// reachable from the 4 by 4 opening and in 8 by 8 positions with 12 empty
// squares (5 x endgames of them). Then, as benchmarks: its exact solve of
// 8 by 8 positions with 18 empty squares (median and slowest), and its
// speed and depth in 8 by 8 middle games at 100 ms and at one second a move.
//
//   karvane_expert_bench [--openings=50] [--ms=100] [--sizes=6,8,10]
//       [--opponents=random,corner,fourply,hard]
//       [--skip=matches,4x4,12empties,benchmarks]
//       [--endgames=20] [--middle-games=10] [--show-not-won] [benchmark flags]
//
// --show-not-won prints the opening of every game the Expert did not win.
// Each opening is played twice, the Expert as Black and as White, so a
// pairing is 2 x openings games a size; at 100 ms a move the whole default
// run takes about an hour on one core (one process per opponent splits it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "mid_game.h"
#include "rules/rules.h"
#include "rules/search.h"
#include "strength.h"
#include "support/reference_players.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int openings = 50;
    int milliseconds = 100;
    std::vector<int> sizes = {6, 8, 10};
    std::vector<Opponent> opponents = {Opponent::RANDOM, Opponent::CORNER_RULE, Opponent::FOUR_PLY,
                                       Opponent::HARD};
    std::string skip;
    bool showNotWon = false;
    int endgames = 20;
    int middleGames = 10;
};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one;
    std::string five;
    std::string fifteen;
    file >> one >> five >> fifteen;
    return one.empty() ? "unknown" : one + " " + five + " " + fifteen;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// ---- The match tables ----

std::string record(const Tally& t) {
    return std::to_string(t.wins) + "-" + std::to_string(t.draws) + "-" + std::to_string(t.losses) +
           (t.illegal != 0 ? " (" + std::to_string(t.illegal) + " illegal)" : "");
}

double winPercent(const Tally& a, const Tally& b) {
    const int games = a.games() + b.games();
    return games == 0 ? 0 : 100.0 * (a.wins + b.wins) / games;
}

// The openings of the games `tally` did not win, one board row after another.
void printNotWon(const char* side, const Tally& tally, const std::vector<Game>& openings) {
    for (const int i : tally.notWon) {
        const Game& game = openings[static_cast<std::size_t>(i)];
        std::printf("  not won as %s, opening %d, %s to move:", side, i,
                    game.currentPlayer == 0 ? "Black" : "White");
        for (int r = 0; r < game.size; ++r) std::printf(" |%.*s|", game.size, game.board[r]);
        std::printf("\n");
    }
}

// One table: the Expert against `opponent` on each size.
void printMatchTable(Opponent opponent, const Options& options) {
    const SearchLimits limits{0, options.milliseconds};
    std::printf("\nExpert at %d ms a move against %s (wins-draws-losses, Expert's view)\n",
                options.milliseconds, opponentName(opponent));
    std::printf("%-6s %-10s %-14s %-14s %-8s %-8s %s\n", "size", "openings", "as Black", "as White",
                "games", "win %", "seconds");
    for (const int size : options.sizes) {
        const Clock::time_point start = Clock::now();
        const std::vector<Game> openings =
            variedOpenings(size, options.openings, static_cast<uint32_t>(1000 + size));
        const Tally black = playMatch(openings, opponent, 0, limits);
        const Tally white = playMatch(openings, opponent, 1, limits);
        std::printf("%-6s %-10zu %-14s %-14s %-8d %-8.1f %.0f\n",
                    (std::to_string(size) + "x" + std::to_string(size)).c_str(), openings.size(),
                    record(black).c_str(), record(white).c_str(), black.games() + white.games(),
                    winPercent(black, white), secondsSince(start));
        if (options.showNotWon) {
            printNotWon("Black", black, openings);
            printNotWon("White", white, openings);
        }
        std::fflush(stdout);
    }
}

// ---- The exact checks: 4 by 4 whole, 8 by 8 near the end ----

// `count` 8 by 8 positions with `empties` empty squares and a move to make,
// reached by `player` on both sides from varied openings.
std::vector<Game> positionsAt(int count, int empties, Opponent player, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<Game> found;
    for (const Game& opening : variedOpenings(8, 4 * count, seed)) {
        Game game = opening;
        if (playOnTo(game, empties, player, random)) found.push_back(game);
        if (static_cast<int>(found.size()) == count) break;
    }
    return found;
}

struct FourByFour {
    int positions = 0;
    int withMove = 0;
    int passes = 0;
    int finished = 0;
    int failures = 0;
};

// Checks the Expert's move in one position, counting what kind it is: a
// legal square that keeps the exact value, or (0, 0) when there is none.
bool keepsExactValue(const Game& game, FourByFour& counts) {
    const char me = diskToMove(game);
    int row = -1;
    int col = -1;
    std::srand(1);
    expertMove(game, SearchLimits{0, 0}, row, col);
    if (!hasAnyValidMove(game, me)) {
        ++(hasAnyValidMove(game, opponentDisk(me)) ? counts.passes : counts.finished);
        return row == 0 && col == 0;
    }
    ++counts.withMove;
    if (!isValidMove(game, row, col, me)) return false;
    return exactMoveValue(game, row, col) == exactValue(game);
}

void printFourByFourCheck() {
    const Game start = openingPosition(4);
    const Clock::time_point begin = Clock::now();
    FourByFour counts;
    for (const Game& game : reachablePositions(start)) {
        ++counts.positions;
        if (keepsExactValue(game, counts)) continue;
        if (++counts.failures <= 5) {
            std::printf("  fails: side %d to move on", game.currentPlayer);
            for (int r = 0; r < 4; ++r) std::printf(" |%.4s|", game.board[r]);
            std::printf("\n");
        }
    }
    std::printf(
        "\n4 by 4: %d positions reachable (%d with a move, %d passes, %d finished); "
        "the Expert's move keeps the exact value in all but %d (%.1f s)\n",
        counts.positions, counts.withMove, counts.passes, counts.finished, counts.failures,
        secondsSince(begin));
    std::fflush(stdout);
}

// The Expert's move, with no limits, against the plain solve on `count`
// 8 by 8 positions with 12 empty squares reached by random play.
void printTwelveEmptiesCheck(int count) {
    const Clock::time_point begin = Clock::now();
    const std::vector<Game> positions = positionsAt(count, 12, Opponent::RANDOM, 12);
    int failures = 0;
    for (const Game& game : positions) {
        int row = -1;
        int col = -1;
        std::srand(1);
        expertMove(game, SearchLimits{0, 0}, row, col);
        const bool keeps = isValidMove(game, row, col, diskToMove(game)) &&
                           exactMoveValue(game, row, col) == exactValue(game);
        failures += keeps ? 0 : 1;
    }
    std::printf(
        "8 by 8, 12 empty squares: %zu positions; the Expert's move keeps the exact value in all "
        "but %d (%.1f s)\n",
        positions.size(), failures, secondsSince(begin));
    std::fflush(stdout);
}

// ---- Benchmarks: the endgame solve and the middle-game search ----

// Each position searched once under `limits`; the time, nodes and depth of
// each go into the counters.
void searchEach(benchmark::State& state, const std::vector<Game>& positions,
                const SearchLimits& limits) {
    std::vector<double> seconds;
    std::vector<double> depths;
    double nodes = 0;
    int exact = 0;
    for (auto _ : state) {
        for (const Game& game : positions) {
            // The search itself, as expertMove runs it, for its figures.
            const BoardGeometry& g = geometryFor(game.size);
            const Clock::time_point start = Clock::now();
            const SearchResult report = searchPosition(positionOf(game), g, limits, 0);
            seconds.push_back(secondsSince(start));
            nodes += static_cast<double>(report.nodes);
            depths.push_back(report.depth);
            exact += report.exact ? 1 : 0;
            const int square = report.candidates[0].square;
            if (!isValidMove(game, square / game.size, square % game.size, diskToMove(game))) {
                state.SkipWithError("illegal move");
            }
        }
    }
    double total = 0;
    for (const double s : seconds) total += s;
    state.counters["positions"] = static_cast<double>(positions.size());
    state.counters["median_ms"] = 1000 * median(seconds);
    state.counters["max_ms"] = 1000 * *std::max_element(seconds.begin(), seconds.end());
    state.counters["nodes_per_s"] = total > 0 ? nodes / total : 0;
    state.counters["depth_min"] = *std::min_element(depths.begin(), depths.end());
    state.counters["depth_median"] = median(depths);
    state.counters["depth_max"] = *std::max_element(depths.begin(), depths.end());
    state.counters["exact"] = exact;
}

void registerBenchmarks(const Options& options) {
    const std::vector<Game> endgames = positionsAt(options.endgames, 18, Opponent::RANDOM, 18);
    benchmark::RegisterBenchmark("BM_ExactSolve/8x8/18empties",
                                 [endgames](benchmark::State& state) {
                                     searchEach(state, endgames, SearchLimits{0, 0});
                                 })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    // Middle games: 30 disks on the board, both sides played by Hard.
    const std::vector<Game> middle = positionsAt(options.middleGames, 34, Opponent::HARD, 34);
    for (const int ms : {100, 1000}) {
        benchmark::RegisterBenchmark(("BM_MiddleGame/8x8/" + std::to_string(ms) + "ms").c_str(),
                                     [middle, ms](benchmark::State& state) {
                                         searchEach(state, middle, SearchLimits{0, ms});
                                     })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
}

// ---- Command line ----

std::vector<std::string> splitList(const char* text) {
    std::vector<std::string> items;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) items.push_back(item);
    return items;
}

bool parseOpponents(const char* text, std::vector<Opponent>& opponents) {
    static const std::map<std::string, Opponent> names = {{"random", Opponent::RANDOM},
                                                          {"corner", Opponent::CORNER_RULE},
                                                          {"fourply", Opponent::FOUR_PLY},
                                                          {"hard", Opponent::HARD}};
    opponents.clear();
    for (const std::string& name : splitList(text)) {
        const auto found = names.find(name);
        if (found == names.end()) return false;
        opponents.push_back(found->second);
    }
    return true;
}

// Takes this program's own flags out of argv; false on a bad one.
bool parseOptions(int argc, char** argv, Options& options, std::vector<char*>& rest) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&](const char* flag) {
            const std::size_t length = std::strlen(flag);
            return arg.compare(0, length, flag) == 0 ? argv[i] + length : nullptr;
        };
        if (const char* v = value("--openings=")) {
            options.openings = std::atoi(v);
        } else if (const char* v = value("--ms=")) {
            options.milliseconds = std::atoi(v);
        } else if (const char* v = value("--sizes=")) {
            options.sizes.clear();
            for (const std::string& s : splitList(v)) options.sizes.push_back(std::atoi(s.c_str()));
        } else if (const char* v = value("--opponents=")) {
            if (!parseOpponents(v, options.opponents)) return false;
        } else if (const char* v = value("--skip=")) {
            options.skip = std::string(",") + v + ",";
        } else if (arg == "--show-not-won") {
            options.showNotWon = true;
        } else if (const char* v = value("--endgames=")) {
            options.endgames = std::max(1, std::atoi(v));
        } else if (const char* v = value("--middle-games=")) {
            options.middleGames = std::max(1, std::atoi(v));
        } else {
            rest.push_back(argv[i]);
        }
    }
    for (const int size : options.sizes) {
        if (!isValidBoardSize(size)) return false;
    }
    return options.openings >= 0 && options.milliseconds >= 0;
}

bool skipped(const Options& options, const char* section) {
    return options.skip.find(std::string(",") + section + ",") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::vector<char*> rest{argv[0]};
    if (!parseOptions(argc, argv, options, rest)) {
        std::fprintf(stderr, "usage: see the comment at the top of bench/expert_bench.cpp\n");
        return 2;
    }
    std::printf("load average at start: %s\n", loadAverage().c_str());
    if (!skipped(options, "matches")) {
        for (const Opponent opponent : options.opponents) printMatchTable(opponent, options);
    }
    if (!skipped(options, "4x4")) printFourByFourCheck();
    if (!skipped(options, "12empties")) printTwelveEmptiesCheck(options.endgames * 5);
    if (!skipped(options, "benchmarks")) {
        std::printf("\n");
        std::fflush(stdout);
        int restCount = static_cast<int>(rest.size());
        benchmark::Initialize(&restCount, rest.data());
        registerBenchmarks(options);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    std::printf("load average at the end: %s\n", loadAverage().c_str());
    return 0;
}
