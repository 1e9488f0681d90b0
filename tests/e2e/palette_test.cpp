// Every glyph and the cursor readable on the terminals players have: on
// each, rendered with that terminal's own colours, the menu, the leaderboard
// and a board with the cursor on each kind of square keep every glyph at 3:1
// or better against its background (WCAG's ratio for graphics), and every
// background the game sets (the cursor, the selection bar) at 3:1 against the
// terminal's own. The terminal answers the background question with its
// background, as these terminals do; the Linux console never does.

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "journey.h"
#include "pty_session.h"
#include "screen_model.h"
#include "terminal_colours.h"

// A terminal's name in a test's report.
void PrintTo(const TerminalColours* terminal, std::ostream* out) {
    *out << terminal->name;
}

namespace {

constexpr int ROWS = 24;
constexpr int COLS = 80;
constexpr double READABLE = 3.0;

const TerminalColours* const TERMINALS[] = {
    &LIGHT_BOLD_BRIGHT, &DARK_BOLD_BRIGHT, &GREY_DARK, &GREY_LIGHT,
    &TEAL_DARK,         &CREAM_LIGHT,      &CONSOLE,   &LIGHT_MUTED,
};

class E2ePalette : public ::testing::TestWithParam<const TerminalColours*> {};

// What stands on a failing cell, for the failure message.
std::string where(const ScreenModel& screen, int row, int col) {
    return "row " + std::to_string(row) + " col " + std::to_string(col) + " \"" +
           screen.cell(row, col).text + "\" in: " + screen.row(row);
}

void expectReadable(const ScreenModel& screen, const TerminalColours& terminal, const char* what) {
    SCOPED_TRACE(what);
    int checked = 0;
    for (int row = 0; row < ROWS; ++row) {
        for (int col = 0; col < COLS; ++col) {
            const Rgb background = screen.shownBackground(row, col);
            if (background != terminal.background) {
                EXPECT_GE(contrast(background, terminal.background), READABLE)
                    << "background at " << where(screen, row, col);
            }
            if (screen.cell(row, col).text == " ") continue;
            ++checked;
            EXPECT_GE(contrast(screen.shownForeground(row, col), background), READABLE)
                << where(screen, row, col);
        }
    }
    EXPECT_GT(checked, 0) << "an empty screen";
}

TEST_P(E2ePalette, EveryGlyphAndTheCursorRead) {
    const TerminalColours& terminal = *GetParam();
    const std::string answer = backgroundAnswer(terminal.background);
    SessionOptions options;
    options.files = {{"stats.txt",
                      "Ann 50 3 4 0 7\nBob 40 0 0 0 0\nCid 30 1 0 0 1\n"
                      "Dan 20 0 1 0 1\n"}};
    if (terminal.console) {
        options.environment.term = "linux";
    } else {
        options.background = answer.c_str();
    }
    PtySession session(ROWS, COLS, options);
    ScreenModel screen(ROWS, COLS);
    screen.useColours(terminal);

    // The menu, drawn again in the palette the answer chose; then the
    // leaderboard, whose three first rows have colours of their own.
    session.readUntil("  Exit  \x1b[0m");
    if (terminal.light) session.readUntil("  Exit  \x1b[0m");
    session.send(std::string(DOWN) + DOWN + DOWN + DOWN);
    session.readUntil("\x1b[16;3H");  // Statistics, now chosen
    session.readUntil("  Statistics  \x1b[0m");
    screen.update(session);
    expectReadable(screen, terminal, "menu, Statistics chosen");
    session.send(ENTER);
    session.readUntil("Press any key to return...");
    screen.update(session);
    expectReadable(screen, terminal, "leaderboard");
    session.send(" ");
    session.readUntil("  Exit  \x1b[0m");

    // A board with hints, the cursor on an empty square, on a hint, on a
    // White disk and on a Black one.
    startTwoPlayerGame(session, "Ann", "Bob", 4, true);
    screen.update(session);
    expectReadable(screen, terminal, "cursor on an empty square");
    const char* const steps[][2] = {{RIGHT, "cursor on a hint"},
                                    {DOWN, "cursor on a White disk"},
                                    {RIGHT, "cursor on a Black disk"}};
    for (const auto& [key, what] : steps) {
        session.send(key);
        session.readUntil(turnLine("Ann", 'B'));
        screen.update(session);
        expectReadable(screen, terminal, what);
    }
}

std::string nameOf(const ::testing::TestParamInfo<const TerminalColours*>& info) {
    std::string name;
    for (const char* c = info.param->name; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Terminals, E2ePalette, ::testing::ValuesIn(TERMINALS), nameOf);

}  // namespace
