// Key to frame: the real karvane in a pseudo-terminal on a 10 by 10 board
// (hints on and off), a key sent and the redrawn frame read back, against
// frame_writer, which answers each key with the same bytes in one write. Both
// run side by side for the whole benchmark and take turns round by round, so
// a busy machine slows both alike; the figure that counts is the ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/pseudo_terminal.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int WAIT_MS = 5000;
// What ends every frame of a person's turn: the turn line.
constexpr std::string_view TURN_LINE = "A's turn: Black \xe2\x97\x8f\r\n";

struct Child {
    pid_t pid = -1;
    int master = -1;
};

// Starts `argv` in a terminal of 40 by 100 in `dir`, as the game is started.
Child startInTerminal(const std::string& dir, const std::vector<std::string>& argv) {
    winsize window{};
    window.ws_row = 40;
    window.ws_col = 100;
    Child child;
    child.pid = forkpty(&child.master, nullptr, nullptr, &window);
    if (child.pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        std::vector<char*> args;
        args.reserve(argv.size() + 1);
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    return child;
}

void stop(Child& child) {
    if (child.pid > 0) {
        kill(child.pid, SIGKILL);
        waitpid(child.pid, nullptr, 0);
    }
    if (child.master >= 0) close(child.master);
    child = Child{};
}

void sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Reads until `marker` arrives; everything read, or "" on a timeout. Setup
// only: the measured rounds keep no copy.
std::string readUntil(int fd, std::string_view marker) {
    std::string seen;
    const auto deadline = Clock::now() + std::chrono::milliseconds(WAIT_MS);
    char chunk[4096];
    while (seen.find(marker) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || readableWithin({fd}, static_cast<int>(left)) == 0) return "";
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) return "";
        seen.append(chunk, static_cast<std::size_t>(n));
    }
    return seen;
}

bool waitForLineMode(int fd) {
    for (int i = 0; i < WAIT_MS; ++i) {
        termios mode{};
        if (tcgetattr(fd, &mode) == 0 && (mode.c_lflag & ICANON) != 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

bool typeLine(int fd, std::string_view prompt, std::string_view line) {
    if (readUntil(fd, prompt).empty() || !waitForLineMode(fd)) return false;
    sendAll(fd, std::string(line) + "\r");
    return true;
}

// From the menu to the first turn of a two-player 10 by 10 game, with the
// move hints on or off.
bool reachBoard(int fd, bool hints) {
    sendAll(fd, "\r");
    if (readUntil(fd, "3. Back").empty()) return false;
    sendAll(fd, "2");
    if (!typeLine(fd, "Enter Player 1 name: ", "A") ||
        !typeLine(fd, "Enter Player 2 name: ", "B") ||
        !typeLine(fd, "(even numbers from 4 to 10): ", "10") ||
        readUntil(fd, "move hints? (Y/N)").empty()) {
        return false;
    }
    sendAll(fd, hints ? "y" : "n");
    return !readUntil(fd, TURN_LINE).empty();
}

// One round: the key sent, then every byte of its frame read back into a
// fixed buffer; the time it took, or a negative value when the frame did not
// come whole.
double round(int fd, std::string_view key, std::size_t frameBytes) {
    char chunk[1 << 16];
    std::size_t got = 0;
    char tail[TURN_LINE.size()];
    const auto start = Clock::now();
    sendAll(fd, key);
    while (got < frameBytes) {
        if (readableWithin({fd}, WAIT_MS) == 0) return -1;
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) return -1;
        got += static_cast<std::size_t>(n);
        // Only the frame's last bytes are kept, to check where it ends.
        const std::size_t keep = std::min(static_cast<std::size_t>(n), sizeof tail);
        std::memmove(tail, tail + keep, sizeof tail - keep);
        std::memcpy(tail + sizeof tail - keep, chunk + n - keep, keep);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (got != frameBytes || std::string_view(tail, sizeof tail) != TURN_LINE) return -1;
    return seconds;
}

// The frame as the program writes it: the terminal's "\r\n" back to "\n".
std::string asWritten(const std::string& received) {
    std::string written;
    for (std::size_t i = 0; i < received.size(); ++i) {
        if (received[i] == '\r' && i + 1 < received.size() && received[i + 1] == '\n') continue;
        written += received[i];
    }
    return written;
}

double median(std::vector<double> times) {
    const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    return *middle;
}

// Alternating rounds of one key to each side, the first side swapped every
// round; the benchmark's own time is the game's.
void measureRounds(benchmark::State& state, const Child& game, const Child& writer,
                   std::size_t frameSize) {
    std::vector<double> gameTimes;
    std::vector<double> writerTimes;
    bool left = true;  // the game's cursor stands on (0, 1)
    bool gameFirst = true;
    // A cursor key's three bytes, or the one byte of A and D.
    const bool arrows = state.range(0) != 0;
    for (auto _ : state) {
        const std::string_view key = arrows ? (left ? "\x1b[D" : "\x1b[C") : (left ? "a" : "d");
        double g = 0;
        double w = 0;
        if (gameFirst) {
            g = round(game.master, key, frameSize);
            w = round(writer.master, key, frameSize);
        } else {
            w = round(writer.master, key, frameSize);
            g = round(game.master, key, frameSize);
        }
        if (g < 0 || w < 0) {
            state.SkipWithError("a frame did not come whole");
            break;
        }
        state.SetIterationTime(g);
        gameTimes.push_back(g);
        writerTimes.push_back(w);
        left = !left;
        gameFirst = !gameFirst;
    }
    if (gameTimes.empty()) return;
    const double g = median(gameTimes);
    const double w = median(writerTimes);
    state.counters["game_us"] = g * 1e6;
    state.counters["writer_us"] = w * 1e6;
    state.counters["ratio"] = g / w;
    state.counters["frameBytes"] = static_cast<double>(frameSize);
}

void BM_KeyToFrame(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "karvane-bench-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        state.SkipWithError("no working folder for the game");
        return;
    }
    Child game = startInTerminal(dir, {KARVANE_BINARY});
    Child writer;
    const bool hints = state.range(1) != 0;
    if (readUntil(game.master, "Exit").empty() || !reachBoard(game.master, hints)) {
        state.SkipWithError("the game did not reach its board");
    } else {
        // One key's frame, as the game answers it, is the writer's frame.
        sendAll(game.master, "\x1b[C");
        const std::string frame = readUntil(game.master, TURN_LINE);
        const std::string framePath = dir + "/frame";
        std::ofstream(framePath, std::ios::binary) << asWritten(frame);
        writer = startInTerminal(dir, {FRAME_WRITER_BINARY, framePath});
        // The writer's first frame comes once its terminal is in key mode.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        measureRounds(state, game, writer, frame.size());
    }
    stop(writer);
    stop(game);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace

// With hints on, the common case, and off; a cursor key (three bytes) and a
// letter (one). Each run reports its own ratio to the one-write program.
BENCHMARK(BM_KeyToFrame)
    ->ArgNames({"arrows", "hints"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({0, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(4000);
