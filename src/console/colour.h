// How the screens look on this terminal: the sequence each coloured role
// writes, chosen by the terminal's background, and the disk glyphs its font
// has. On the common themes, light or dark, bold bright or not, every disk,
// hint, frame line, the cursor square against its neighbours and every glyph
// on it keep at least 3:1 (WCAG's ratio for graphics), as do the banner and
// the leaderboard's rank colours; every other text the game colours itself
// keeps 4.5:1.
//
// Dark is the default. At start the game asks the terminal for its
// background; the answer, when it comes, is handed to takeBackgroundAnswer,
// and a terminal that gives none (tmux, mosh) is told to
// takeNoBackgroundAnswer: the background cannot be known then, and the game
// draws what reads on a light one and a dark one alike, unless COLORFGBG
// names it. COLORFGBG sets the background until then. The Linux console
// (TERM=linux) has 16 colours and a font without "○", and is always dark. With
// NO_COLOR set (and not empty) no colour parameter is ever written: bold and
// the resets stay, reverse video marks the menu choice and the board cursor,
// and everything else is in the terminal's own colours.
#pragma once

#include <string_view>

// The sequence each coloured role of the screens writes; "" writes nothing.
struct Palette {
    const char* title;         // the banner
    const char* entry;         // the unselected menu entries
    const char* highlight;     // behind the chosen menu entry
    const char* selectedText;  // the chosen menu entry's label
    const char* cursor;        // behind the board cursor
    const char* board;         // behind the board's squares and frame: its own colour, or ""
    const char* blackDisk;
    const char* whiteDisk;
    const char* cursorDisk;  // either disk on the cursor square
    const char* cursorHint;  // the legal-move marker on the cursor square
    const char* frame;       // the board's frame and labels
    const char* hint;        // the legal-move marker
    const char* rank[3];     // the leaderboard's first three rows
};

// Reads NO_COLOR, TERM and COLORFGBG once, at start. Until then (and
// in-process) the palette is the dark one.
void readColourSetting();

// Whether asking the terminal for its background can change anything:
// colours are on and the terminal is not the Linux console.
bool backgroundWorthAsking();

// Takes the text of the terminal's answer to the background question
// ("11;rgb:R/G/B", one to four hex digits a channel); anything else changes
// nothing. True when the palette in force changed.
bool takeBackgroundAnswer(std::string_view text);

// The terminal has given no answer to the background question (its
// attributes answer came with none before it, or the time for one passed).
// True when the palette in force changed.
bool takeNoBackgroundAnswer();

// The palette in force.
const Palette& palette();

// The White disk's glyph in this terminal's font ("●", BLACK_GLYPH, is in
// every font).
const char* whiteDiskGlyph();
