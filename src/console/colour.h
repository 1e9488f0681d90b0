// How the screens look on this terminal: the sequence each coloured role
// writes, chosen by the terminal's background, and the disk glyphs its font
// has. Every glyph and the cursor keep at least 3:1 against what is behind
// them (WCAG's ratio for graphics) on the common themes, light or dark, bold
// bright or not.
//
// Dark is the default. At start the game asks the terminal for its
// background; the answer, when it comes, is handed to takeBackgroundAnswer.
// COLORFGBG sets the background until then. The Linux console (TERM=linux)
// has 16 colours and a font without "○", and is always dark. With NO_COLOR
// set (and not empty) no colour parameter is ever written: bold and the
// resets stay, reverse video marks the menu choice and the board cursor, and
// everything else is in the terminal's own colours.
#pragma once

#include <string_view>

// The sequence each coloured role of the screens writes; "" writes nothing.
struct Palette {
    const char* title;         // the banner and the unselected menu entries
    const char* highlight;     // behind the chosen menu entry and the board cursor
    const char* selectedText;  // the chosen menu entry's label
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

// The palette in force.
const Palette& palette();

// The White disk's glyph in this terminal's font ("●", BLACK_GLYPH, is in
// every font).
const char* whiteDiskGlyph();
