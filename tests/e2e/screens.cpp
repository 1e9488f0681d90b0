/*
 * Builds from plain text the rows a window should show, for tests to compare with what the
 * terminal emulator rendered. The menu, history and leaderboard functions list their rows from the
 * top, and screenOf fills the list up to the window's height; boardRows leaves that to its caller,
 * which adds the turn line first. Colours are not part of these rows. The leaderboard rows repeat
 * the figures statsFile writes, so the two must change together.
 */
#include "screens.h"

#include <sstream>
#include <string>
#include <vector>

#include "support/expected_bytes.h"
#include "support/history_log.h"

namespace {

// The third and fourth rows are shorter because the screen model gives rows without trailing
// blanks.
const std::vector<std::string> BANNER = {
    "██╗  ██╗ █████╗ ██████╗ ██╗   ██╗ █████╗ ███╗   ██╗███████╗",
    "██║ ██╔╝██╔══██╗██╔══██╗██║   ██║██╔══██╗████╗  ██║██╔════╝",
    "█████╔╝ ███████║██████╔╝██║   ██║███████║██╔██╗ ██║█████╗",
    "██╔═██╗ ██╔══██║██╔══██╗╚██╗ ██╔╝██╔══██║██║╚██╗██║██╔══╝",
    "██║  ██╗██║  ██║██║  ██║ ╚████╔╝ ██║  ██║██║ ╚████║███████╗",
    "╚═╝  ╚═╝╚═╝  ╚═╝╚═╝  ╚═╝  ╚═══╝  ╚═╝  ╚═╝╚═╝  ╚═══╝╚══════╝",
};

// Record n of the fixture log, line by line.
std::vector<std::string> recordLines(int n) {
    std::vector<std::string> lines;
    std::istringstream in(record(n));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string centered(const std::string& text, int width) {
    // Counts bytes, so it centres ASCII text only. An odd blank goes to the right: "1" in 6 gets
    // two before and three after. Text as wide as the column or wider is returned whole.
    const int pad = width - static_cast<int>(text.size());
    if (pad <= 0) return text;
    return std::string(pad / 2, ' ') + text + std::string(pad - pad / 2, ' ');
}

std::string playerRow(int rank) {
    // The widths add up to 68, the length of the dashed line under the header. One win in one game
    // gives the 100.0%.
    std::string row = centered(std::to_string(rank), 6) + centered("P" + std::to_string(rank), 16) +
                      centered(std::to_string(1000 - rank), 10) + centered("1", 6) +
                      centered("0", 6) + centered("0", 6) + centered("1", 10) +
                      centered("100.0%", 8);
    return row.erase(row.find_last_not_of(' ') + 1);
}

}  // namespace

// The rest of the window is blank.
std::vector<std::string> screenOf(std::vector<std::string> shown, int rows) {
    // Adds empty rows, or cuts from the bottom if the list is longer than the window.
    shown.resize(static_cast<std::size_t>(rows));
    return shown;
}

std::vector<std::string> menuScreen(int rows) {
    std::vector<std::string> shown = BANNER;
    // Five empty rows follow the banner's six, which puts the first label on row 11.
    shown.resize(11);
    for (const char* label : MENU_LABELS) shown.push_back(std::string("    ") + label);
    return screenOf(shown, rows);
}

// The board of `game` as rendered text, rows 0 to 2N+1.
std::vector<std::string> boardRows(const Game& game) {
    const int n = game.size;
    const auto rule = [n](const char* left, const char* join, const char* right) {
        std::string line = left;
        for (int c = 0; c < n; ++c) line += std::string("───") + (c < n - 1 ? join : "");
        return line + right;
    };
    std::string header = "  ";
    // Each column number takes four columns, like a square with its frame line; this holds for one
    // digit, so up to n = 10.
    for (int c = 0; c < n; ++c) header += " " + std::to_string(c) + "  ";
    std::vector<std::string> shown = {header.erase(header.find_last_not_of(' ') + 1),
                                      rule("  ┌", "┬", "┐")};
    for (int r = 0; r < n; ++r) {
        std::string line = std::to_string(r) + " │";
        for (int c = 0; c < n; ++c) {
            const char square = game.board[r][c];
            line += std::string(" ") + (square == 'B' ? "●" : square == 'W' ? "○" : " ") + " │";
        }
        shown.push_back(line);
        shown.push_back(r < n - 1 ? rule("  ├", "┼", "┤") : rule("  └", "┴", "┘"));
    }
    return shown;
}

// A history page showing records `newest` down to `oldest`.
std::vector<std::string> historyScreen(int total, int page, int pages, int newest, int oldest,
                                       int rows) {
    std::vector<std::string> shown = {
        "===== GAME HISTORY =====", "Total Records: " + std::to_string(total),
        "Page " + std::to_string(page) + " / " + std::to_string(pages), ""};
    for (int n = newest; n >= oldest; --n) {
        for (const std::string& line : recordLines(n)) shown.push_back(line);
        shown.push_back("");
    }
    shown.push_back("---------------------------------");
    shown.push_back("← Prev | → Next | Q Back");
    return screenOf(shown, rows);
}

// Players "P1".."P<count>" in rank order, one game each.
std::string statsFile(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        // The score falls as i grows, so the file's order is also the rank order: "P1 999 1 0 0 1"
        // comes first.
        text += "P" + std::to_string(i) + " " + std::to_string(1000 - i) + " 1 0 0 1\n";
    }
    return text;
}

// The leaderboard showing ranks `first` to `last`, with a page line when
// `pages` is over one.
std::vector<std::string> leaderboardScreen(int first, int last, int page, int pages, int rows) {
    std::vector<std::string> shown = {
        "RANK        NAME        SCORE     W     L     D    GAMES    WIN Rate",
        std::string(68, '-')};
    for (int rank = first; rank <= last; ++rank) shown.push_back(playerRow(rank));
    if (pages > 1) {
        shown.push_back("Page " + std::to_string(page) + " / " + std::to_string(pages) +
                        "  (Left/Right: page)");
    }
    shown.push_back("");
    shown.push_back("Press any key to return...");
    return screenOf(shown, rows);
}

int boardSizeFor(int rows) {
    // A board of n takes 2n + 2 rows: 22 for ten, 18 for eight. Six rows are left under it at the
    // limit of 28, and also at 24.
    return rows >= 28 ? 10 : 8;
}
