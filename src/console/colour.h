// Whether the screens write colours, and the sequences each role writes.
// With NO_COLOR set (and not empty) no colour parameter is ever written:
// bold and the resets stay, reverse video marks the menu choice and the
// board cursor, and everything else is in the terminal's own colours.
#pragma once

// The sequence each coloured role of the screens writes; "" writes nothing.
struct Palette {
    const char* title;         // the banner and the unselected menu entries
    const char* highlight;     // behind the chosen menu entry and the board cursor
    const char* selectedText;  // the chosen menu entry's label
    const char* blackDisk;
    const char* whiteDisk;
    const char* frame;    // the board's frame and labels
    const char* hint;     // the legal-move marker
    const char* rank[3];  // the leaderboard's first three rows
};

// Reads NO_COLOR once, at start. Until then (and in-process) colour is on.
void readColourSetting();

// Turns colour on or off for the rest of the run.
void setColoursOn(bool on);
bool coloursOn();

// The palette in force.
const Palette& palette();
