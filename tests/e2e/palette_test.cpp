// Everything readable on the terminals players have: on each, rendered with
// that terminal's own colours, the menu, the leaderboard and a board with the
// cursor on each kind of square, both where the terminal answers the
// background question with its background and where it gives no answer (tmux,
// mosh). Every disk, hint and frame line, the cursor square against its
// neighbours and every glyph on it, the banner and the rank colours keep 3:1
// or better (WCAG's ratio for graphics and large text); the menu entries,
// chosen or not, keep 4.5:1 (text); the selection bar keeps 3:1 against the
// terminal's background. Text in the terminal's own colours, or their
// reverse, reads whatever the theme. Each case prints the least ratio of
// every role as figures. The Linux console is never asked.

#include <gtest/gtest.h>

#include <cctype>
#include <iostream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>

#include "journey.h"
#include "pty_session.h"
#include "screen_model.h"
#include "terminal_colours.h"

namespace {

constexpr int ROWS = 24;
constexpr int COLS = 80;
constexpr double GRAPHICS = 3.0;
constexpr double TEXT = 4.5;
constexpr const char* MENU_END = "  Exit  \x1b[0m";

struct PaletteCase {
    const TerminalColours* terminal;
    bool answers;  // the background question
};

void PrintTo(const PaletteCase& c, std::ostream* out) {
    *out << c.terminal->name << (c.answers ? ", answering" : ", no answer");
}

class E2ePalette : public ::testing::TestWithParam<PaletteCase> {};

// The least ratio of each role on the screens seen, each checked against its
// minimum as it is measured.
struct Figures {
    std::map<std::string, double> least;

    void note(const std::string& role, double ratio, double minimum, const std::string& where) {
        EXPECT_GE(ratio, minimum) << role << " at " << where;
        const auto found = least.find(role);
        if (found == least.end() || ratio < found->second) least[role] = ratio;
    }

    std::string line() const {
        std::ostringstream text;
        text.precision(2);
        text << std::fixed;
        for (const auto& [role, ratio] : least) text << " " << role << " " << ratio << ";";
        return text.str();
    }
};

// What stands on a cell, for a failure's message.
std::string where(const ScreenModel& screen, int row, int col) {
    return "row " + std::to_string(row) + " col " + std::to_string(col) + " \"" +
           screen.cell(row, col).text + "\" in: " + screen.row(row);
}

// In the terminal's own colours, or their reverse: readable by definition.
bool terminalsOwn(const ScreenCell& cell) {
    return cell.foreground == -1 && cell.background == -1;
}

// The screens measured, and where their roles stand.
enum class Shown { MENU, LEADERBOARD, BOARD };

// A 4 by 4 board's square (r, c): its glyph's cell; its leading space is to
// the left, its trailing space to the right.
int squareRow(int r) {
    return 2 + 2 * r;
}
int squareCol(int c) {
    return 4 + 4 * c;
}
constexpr int BOARD_ROWS = 10;  // header, rules and squares
constexpr int BOARD_COLS = 19;

struct Place {
    Shown shown;
    int chosenRow = -1;  // the menu's chosen entry
    int cursorR = -1;    // the board's cursor square
    int cursorC = -1;
};

bool onCursor(const Place& place, int row, int col) {
    return place.shown == Shown::BOARD && row == squareRow(place.cursorR) &&
           (col == squareCol(place.cursorC) || col == squareCol(place.cursorC) - 1);
}

// The role of a glyph and the ratio it needs.
std::pair<std::string, double> glyphRole(const Place& place, int row, int col,
                                         const std::string& text) {
    switch (place.shown) {
        case Shown::MENU:
            if (row < 6) return {"banner", GRAPHICS};
            if (row == place.chosenRow) return {"chosen entry", TEXT};
            if (row >= 11 && row <= 16) return {"entries", TEXT};
            break;
        case Shown::LEADERBOARD:
            if (row >= 2 && row <= 4) return {"rank " + std::to_string(row - 1), GRAPHICS};
            break;
        case Shown::BOARD:
            if (onCursor(place, row, col)) return {"on the cursor", GRAPHICS};
            if (text == "●") return {"Black disk", GRAPHICS};
            if (text == "○" || text == "o") return {"White disk", GRAPHICS};
            if (text == "*") return {"hint", GRAPHICS};
            if (row < BOARD_ROWS && col < BOARD_COLS) return {"frame", GRAPHICS};
            break;
    }
    return {"other", GRAPHICS};
}

// Backgrounds the game sets: the cursor against the squares beside and above
// it; the selection bar and any other against the terminal's. The board's own
// colour is a ground of its own, measured through what stands on it.
void noteBackgrounds(const ScreenModel& screen, const TerminalColours& terminal, const Place& place,
                     Figures& figures) {
    if (place.shown == Shown::BOARD) {
        const int row = squareRow(place.cursorR);
        const int col = squareCol(place.cursorC);
        const Rgb cursor = screen.shownBackground(row, col);
        figures.note("cursor", contrast(cursor, screen.shownBackground(row, col + 1)), GRAPHICS,
                     where(screen, row, col + 1));
        figures.note("cursor", contrast(cursor, screen.shownBackground(row - 1, col)), GRAPHICS,
                     where(screen, row - 1, col));
    }
    for (int row = 0; row < ROWS; ++row) {
        for (int col = 0; col < COLS; ++col) {
            const ScreenCell cell = screen.cell(row, col);
            if (terminalsOwn(cell) || cell.background == -1) continue;
            const bool inBoard =
                place.shown == Shown::BOARD && row < BOARD_ROWS && col < BOARD_COLS;
            if (inBoard) continue;
            figures.note(place.shown == Shown::MENU ? "selection bar" : "background",
                         contrast(screen.shownBackground(row, col), terminal.background), GRAPHICS,
                         where(screen, row, col));
        }
    }
}

void noteScreen(const ScreenModel& screen, const TerminalColours& terminal, const Place& place,
                Figures& figures) {
    int checked = 0;
    for (int row = 0; row < ROWS; ++row) {
        for (int col = 0; col < COLS; ++col) {
            const ScreenCell cell = screen.cell(row, col);
            if (cell.text == " " || terminalsOwn(cell)) continue;
            ++checked;
            const auto [role, minimum] = glyphRole(place, row, col, cell.text);
            figures.note(
                role, contrast(screen.shownForeground(row, col), screen.shownBackground(row, col)),
                minimum, where(screen, row, col));
        }
    }
    noteBackgrounds(screen, terminal, place, figures);
    if (place.shown == Shown::BOARD) {
        EXPECT_GT(checked, 0) << "nothing coloured";
    }
}

TEST_P(E2ePalette, EverythingReadsAsItMust) {
    const TerminalColours& terminal = *GetParam().terminal;
    const std::string answer = backgroundAnswer(terminal.background);
    SessionOptions options;
    options.files = {{"stats.txt",
                      "Ann 50 3 4 0 7\nBob 40 0 0 0 0\nCid 30 1 0 0 1\n"
                      "Dan 20 0 1 0 1\n"}};
    options.background = GetParam().answers ? answer.c_str() : nullptr;
    if (terminal.console) options.environment.term = "linux";
    PtySession session(ROWS, COLS, options);
    ScreenModel screen(ROWS, COLS);
    screen.useColours(terminal);
    Figures figures;

    // The menu, drawn again once the answers chose its palette (a light
    // background, or none); then the leaderboard, whose three first rows
    // have colours of their own.
    session.readUntil(MENU_END);
    const bool redrawn = !terminal.console && (!GetParam().answers || terminal.light);
    if (redrawn) session.readUntil(MENU_END);
    session.send(std::string(DOWN) + DOWN + DOWN + DOWN);
    session.readUntil("\x1b[16;3H");  // Statistics, now chosen
    session.readUntil("  Statistics  \x1b[0m");
    screen.update(session);
    noteScreen(screen, terminal, {Shown::MENU, 15}, figures);
    session.send(ENTER);
    session.readUntil("Press any key to return...");
    screen.update(session);
    noteScreen(screen, terminal, {Shown::LEADERBOARD}, figures);
    session.send(" ");
    session.readUntil(MENU_END);

    // A board with hints, the cursor on an empty square, on a hint, on a
    // White disk and on a Black one.
    startTwoPlayerGame(session, "Ann", "Bob", 4, true);
    screen.update(session);
    noteScreen(screen, terminal, {Shown::BOARD, -1, 0, 0}, figures);
    const struct {
        const char* key;
        int r, c;
    } steps[] = {{RIGHT, 0, 1}, {DOWN, 1, 1}, {RIGHT, 1, 2}};
    for (const auto& step : steps) {
        session.send(step.key);
        session.readUntil(turnLine("Ann", 'B'));
        screen.update(session);
        noteScreen(screen, terminal, {Shown::BOARD, -1, step.r, step.c}, figures);
    }
    std::cout << "figures, " << terminal.name
              << (GetParam().answers ? ", answering:" : ", no answer:") << figures.line() << "\n";
}

std::string nameOf(const ::testing::TestParamInfo<PaletteCase>& info) {
    std::string name;
    for (const char* c = info.param.terminal->name; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    }
    return name + (info.param.answers ? "Answering" : "NoAnswer");
}

const TerminalColours* const TERMINALS[] = {
    &LIGHT_BOLD_BRIGHT,
    &DARK_BOLD_BRIGHT,
    &GREY_DARK,
    &GREY_LIGHT,
    &TEAL_DARK,
    &CREAM_LIGHT,
    &TEAL_DARK_BOLD_BRIGHT,
    &CREAM_LIGHT_BOLD_BRIGHT,
    &ALACRITTY_DARK,
    &ALACRITTY_WHITE,
    &XTERMJS_DARK,
    &XTERMJS_WHITE,
    &LIGHT_MUTED,
    &MID_GREY,
};

// Each terminal answering and giving no answer; the console, never asked, once.
std::vector<PaletteCase> allCases() {
    std::vector<PaletteCase> cases{{&CONSOLE, true}};
    for (const TerminalColours* terminal : TERMINALS) {
        cases.push_back({terminal, true});
        cases.push_back({terminal, false});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Terminals, E2ePalette, ::testing::ValuesIn(allCases()), nameOf);

}  // namespace
