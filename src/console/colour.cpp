#include "console/colour.h"

#include <cstdlib>

#include "console/console.h"

namespace {

// The design's colours.
const Palette COLOURED = {
    BOLD_BLUE,         // title
    WHITE_BACKGROUND,  // highlight
    BOLD_BLACK,        // selectedText
    BOLD_BLACK,        // blackDisk
    BOLD_WHITE,        // whiteDisk
    CYAN,              // frame
    YELLOW,            // hint
    {RANK_COLOURS[0], RANK_COLOURS[1], RANK_COLOURS[2]},
};

// Each colour sequence without its colour parameters: what is left of it
// (bold), reverse video where a background marked a choice, or nothing.
const Palette PLAIN = {
    BOLD,     // title
    REVERSE,  // highlight
    BOLD,     // selectedText
    BOLD,     // blackDisk
    BOLD,     // whiteDisk
    "",       // frame
    "",       // hint
    {"", "", ""},
};

bool colours = true;

}  // namespace

void readColourSetting() {
    const char* value = std::getenv("NO_COLOR");
    colours = value == nullptr || value[0] == '\0';
}

void setColoursOn(bool on) {
    colours = on;
}

bool coloursOn() {
    return colours;
}

const Palette& palette() {
    return colours ? COLOURED : PLAIN;
}
