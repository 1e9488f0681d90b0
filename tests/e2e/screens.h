// The screens as a player should see them, row by row, for comparing with
// what the screen model renders.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "rules/game.h"

struct WindowSize {
    int rows;
    int cols;
};

inline void PrintTo(const WindowSize& size, std::ostream* out) {
    *out << size.cols << " by " << size.rows;
}

// Palette indexes of the colours the game writes.
constexpr int WHITE = 7;
constexpr int BLACK = 0;
constexpr int TITLE_BLUE = 75;  // of the 256, as a dark terminal gets it
constexpr int INK_BLACK = 16;   // of the 256, which bold never brightens

// `shown` padded with blank rows to a window of `rows`.
std::vector<std::string> screenOf(std::vector<std::string> shown, int rows);

std::vector<std::string> menuScreen(int rows);

// The board of `game` as rendered text, rows 0 to 2N+1.
std::vector<std::string> boardRows(const Game& game);

// The largest board the window holds with its status rows: 8 by 8 at 24
// rows, 10 by 10 at 40.
int boardSizeFor(int rows);

// A history page showing records `newest` down to `oldest` of the fixture log
// (support/history_log.h).
std::vector<std::string> historyScreen(int total, int page, int pages, int newest, int oldest,
                                       int rows);

// Players "P1".."P<count>" in rank order, one game each.
std::string statsFile(int count);

// The leaderboard showing ranks `first` to `last`, with a page line when
// `pages` is over one.
std::vector<std::string> leaderboardScreen(int first, int last, int page, int pages, int rows);
