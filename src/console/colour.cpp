#include "console/colour.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "console/console.h"

namespace {

// ---- The palettes ---------------------------------------------------------------
// Where a colour must read whether or not the terminal brightens bold, it is
// one of the 256 (whose shades no theme changes), or a glyph on the cursor
// square in plain, not bold, black or white.

// Bold bright blue's look, readable on any dark background.
constexpr const char* TITLE_BLUE = "\x1b[1;38;5;69m";
constexpr const char* GREY_DISK = "\x1b[1;38;5;245m";
constexpr const char* BLACK_INK = "\x1b[30m";
constexpr const char* BLACK_BACKGROUND = "\x1b[40m";

// For a dark background: the design's colours, but for the Black disk, a
// grey that reads on every dark background (bold black is black where bold
// is not brightened), the title, and glyphs in black on the cursor.
const Palette DARK = {
    TITLE_BLUE,        // title
    WHITE_BACKGROUND,  // highlight
    BOLD_BLACK,        // selectedText
    GREY_DISK,         // blackDisk
    BOLD_WHITE,        // whiteDisk
    BLACK_INK,         // cursorDisk
    BLACK_INK,         // cursorHint
    CYAN,              // frame
    YELLOW,            // hint
    {RANK_COLOURS[0], RANK_COLOURS[1], RANK_COLOURS[2]},
};

// For a light background, as a printed diagram: both disks in dark ink, the
// ring the White and the fill the Black; a dark cursor and selection bar with
// light glyphs; darker shades of the frame's, the marker's and the ranks' hues.
const Palette LIGHT = {
    BOLD_BLUE,         // title
    BLACK_BACKGROUND,  // highlight
    BOLD_WHITE,        // selectedText
    BLACK_INK,         // blackDisk
    BLACK_INK,         // whiteDisk
    BOLD_WHITE,        // cursorDisk
    BOLD_WHITE,        // cursorHint
    "\x1b[38;5;30m",   // frame: dark cyan
    "\x1b[38;5;100m",  // hint: dark yellow
    {"\x1b[38;5;100m", "\x1b[38;5;243m", "\x1b[38;5;130m"},
};

// The Linux console's 16 colours (it shows bold as bright, and maps a 256
// colour to the nearest of its 16 by its own rule, which makes 172 a dark
// red): its light grey for the Black disk, its bright yellow, light grey and
// brown for the ranks.
const Palette CONSOLE = {
    BOLD_BLUE,         // title
    WHITE_BACKGROUND,  // highlight
    BOLD_BLACK,        // selectedText
    "\x1b[37m",        // blackDisk
    BOLD_WHITE,        // whiteDisk
    BLACK_INK,         // cursorDisk
    BLACK_INK,         // cursorHint
    CYAN,              // frame
    YELLOW,            // hint
    {"\x1b[1;33m", "\x1b[37m", "\x1b[33m"},
};

// Each colour sequence without its colour parameters: what is left of it
// (bold), reverse video where a background marked a choice, or nothing.
const Palette PLAIN = {
    BOLD,     // title
    REVERSE,  // highlight
    BOLD,     // selectedText
    BOLD,     // blackDisk
    BOLD,     // whiteDisk
    BOLD,     // cursorDisk
    "",       // cursorHint
    "",       // frame
    "",       // hint
    {"", "", ""},
};

struct Look {
    bool colours = true;
    bool console = false;  // the Linux console
    bool light = false;    // the background, as far as it is known
};

Look look;

// ---- The background ----------------------------------------------------------------

// COLORFGBG ("fg;bg" or "fg;default;bg"): light when the last field names
// white or a bright colour but bright black; no word when it is missing or
// names no colour.
bool lightByColourVariable(const char* value) {
    if (value == nullptr) return false;
    const char* last = std::strrchr(value, ';');
    if (last == nullptr) return false;
    char* end = nullptr;
    const long index = std::strtol(last + 1, &end, 10);
    if (end == last + 1 || *end != '\0') return false;
    return index == 7 || (index >= 9 && index <= 15);
}

// One channel of rgb:R/G/B, from 0 to 1: one to four hex digits, scaled by
// their count. Advances `text` past it; negative when it is no channel.
double channel(std::string_view& text) {
    std::size_t digits = 0;
    unsigned value = 0;
    while (digits < text.size() && digits < 5 &&
           std::isxdigit(static_cast<unsigned char>(text[digits]))) {
        const char c = text[digits];
        value = value * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        ++digits;
    }
    if (digits == 0 || digits > 4) return -1;
    text.remove_prefix(digits);
    return value / (std::pow(16.0, static_cast<double>(digits)) - 1);
}

// sRGB to linear light, as WCAG's relative luminance takes it.
double linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

void readColourSetting() {
    const char* noColour = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    look.colours = noColour == nullptr || noColour[0] == '\0';
    look.console = term != nullptr && std::strcmp(term, "linux") == 0;
    look.light = !look.console && lightByColourVariable(std::getenv("COLORFGBG"));
}

bool backgroundWorthAsking() {
    return look.colours && !look.console;
}

bool takeBackgroundAnswer(std::string_view text) {
    constexpr std::string_view PREFIX = "11;rgb:";
    if (look.console || text.substr(0, PREFIX.size()) != PREFIX) return false;
    text.remove_prefix(PREFIX.size());
    double rgb[3];
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (text.empty() || text[0] != '/') return false;
            text.remove_prefix(1);
        }
        rgb[i] = channel(text);
        if (rgb[i] < 0) return false;
    }
    if (!text.empty()) return false;
    const double luminance =
        0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
    const bool light = luminance > 0.5;
    const bool changed = light != look.light && look.colours;
    look.light = light;
    return changed;
}

const Palette& palette() {
    if (!look.colours) return PLAIN;
    if (look.console) return CONSOLE;
    return look.light ? LIGHT : DARK;
}

const char* whiteDiskGlyph() {
    return look.console ? CONSOLE_WHITE_GLYPH : WHITE_GLYPH;
}
