// What a player sees: the program's output rendered by a terminal emulator
// library (libvterm) of the session's size, read back as rows of text and,
// where a test needs them, the attributes of single cells.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pty_session.h"
#include "terminal_colours.h"

struct VTerm;

// One character cell as shown. Colours are palette indexes; -1 is the
// terminal's own colour.
struct ScreenCell {
    std::string text;  // UTF-8; " " for an empty cell
    bool bold = false;
    bool reverse = false;
    int foreground = -1;
    int background = -1;
};

// The terminal's modes the game sets that change what a player sees.
struct ScreenModes {
    bool alternate = false;
    bool cursorShown = true;
};

struct ScreenModel {
    ScreenModel(int rows, int cols);
    ~ScreenModel();
    ScreenModel(const ScreenModel&) = delete;
    ScreenModel& operator=(const ScreenModel&) = delete;

    // Renders what the session's waits have returned since the last call.
    void update(const PtySession& session);
    // Renders `bytes` as the terminal receives them.
    void feed(std::string_view bytes);
    // The window changes size, as it does for the program.
    void resize(int rows, int cols);

    // Row `row` (from 0) as text, without trailing blanks.
    std::string row(int row) const;
    // Every row, top to bottom.
    std::vector<std::string> rows() const;
    ScreenCell cell(int row, int col) const;

    // Shows colours as the terminal `palette` does from now on: its sixteen, its
    // default pair, its bold, its colours above 15.
    void useColours(const TerminalColours& palette);
    // The colours of the glyph and of the background of the cell at (row,
    // col), as the terminal given to useColours shows them.
    Rgb shownForeground(int row, int col) const;
    Rgb shownBackground(int row, int col) const;
    // Where the text cursor stands, from 0.
    int cursorRow() const;
    int cursorCol() const;
    // The alternate screen is shown, not the normal one.
    bool alternate() const { return modes.alternate; }
    bool cursorShown() const { return modes.cursorShown; }

    int height;
    int width;

private:
    VTerm* terminal;
    std::size_t fed = 0;  // how much of the session's output is rendered
    ScreenModes modes;
    const TerminalColours* colours = &DARK_BOLD_BRIGHT;
};

bool operator==(const ScreenCell& a, const ScreenCell& b);

// Where `shown` differs from `expected` cell by cell (text and attributes),
// in size, in the screen shown or in the cursor (its place counts only when
// it is shown); a few differences at most, "" when the two look alike to a
// player.
std::string screenDifferences(const ScreenModel& shown, const ScreenModel& expected);
