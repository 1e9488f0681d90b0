#include "console/colour.h"

#include <cstdlib>

#include "console/console.h"

namespace {

const Palette COLOURED = {
    BOLD_BLUE,  WHITE_BACKGROUND,
    BOLD_BLACK, BOLD_BLACK,
    BOLD_WHITE, CYAN,
    YELLOW,     {RANK_COLOURS[0], RANK_COLOURS[1], RANK_COLOURS[2]},
};

// Each colour sequence without its colour parameters: what is left of it
// (bold), reverse video where a background marked a choice, or nothing.
const Palette PLAIN = {
    BOLD, REVERSE, BOLD, BOLD, BOLD, "", "", {"", "", ""},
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
