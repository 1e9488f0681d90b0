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

// Bold sky blue: the banner and the menu entries, text that reads at 4.5:1
// on every dark background, even GNOME's dark grey.
constexpr const char* TITLE_BLUE = "\x1b[1;38;5;75m";
constexpr const char* GREY_DISK = "\x1b[1;38;5;245m";
constexpr const char* BLACK_INK = "\x1b[30m";
// Black that bold never brightens to grey: the label on the selection bar.
constexpr const char* BOLD_BLACK_INK = "\x1b[1;38;5;16m";
constexpr const char* BLACK_BACKGROUND = "\x1b[40m";

// For a dark background: the design's colours, but for the Black disk, a
// grey that reads on every dark background (bold black is black where bold
// is not brightened), the title, the chosen entry's label, and glyphs in
// black on the cursor.
const Palette DARK = {
    TITLE_BLUE,        // title
    TITLE_BLUE,        // entry
    WHITE_BACKGROUND,  // highlight
    BOLD_BLACK_INK,    // selectedText
    WHITE_BACKGROUND,  // cursor
    "",                // board
    GREY_DISK,         // blackDisk
    BOLD_WHITE,        // whiteDisk
    BLACK_INK,         // cursorDisk
    BLACK_INK,         // cursorHint
    CYAN,              // frame
    YELLOW,            // hint
    {RANK_COLOURS[0], RANK_COLOURS[1], RANK_COLOURS[2]},
};

// Navy: the light palette's text and frame. Everything the light palette
// colours is dark enough to read on a mid grey too (everything from a
// luminance of 0.18 up is light): 3:1 there wants a luminance under 0.06,
// which no green, cyan or yellow has.
constexpr const char* NAVY = "\x1b[38;5;18m";
constexpr const char* BOLD_NAVY = "\x1b[1;38;5;18m";
constexpr const char* DARK_RED = "\x1b[38;5;88m";

// For a light background, as a printed diagram: both disks in dark ink, the
// ring the White and the fill the Black; a dark cursor and selection bar with
// light glyphs; navy text and frame, a dark red marker, and dark shades for
// the ranks (purple, grey and red: gold and bronze have no shade that dark).
const Palette LIGHT = {
    BOLD_NAVY,         // title
    BOLD_NAVY,         // entry
    BLACK_BACKGROUND,  // highlight
    BOLD_WHITE,        // selectedText
    BLACK_BACKGROUND,  // cursor
    "",                // board
    BLACK_INK,         // blackDisk
    BLACK_INK,         // whiteDisk
    BOLD_WHITE,        // cursorDisk
    BOLD_WHITE,        // cursorHint
    NAVY,              // frame
    DARK_RED,          // hint
    {"\x1b[38;5;54m", "\x1b[38;5;237m", DARK_RED},
};

// For a terminal that never says what its background is (tmux, mosh): text in
// the terminal's own colours, which read on its own background whatever it
// is, the choice in reverse video, and a board of its own colour, a sea green
// that black and white both read on at 4.5:1 (the disks, the frame and its
// labels), with a yellow marker and a white cursor that glyphs on it are
// drawn black on.
const Palette UNANSWERED = {
    BOLD,                     // title
    BOLD,                     // entry
    REVERSE,                  // highlight
    BOLD,                     // selectedText
    "\x1b[48;5;231m",         // cursor: white
    "\x1b[48;5;29m",          // board: sea green
    "\x1b[38;5;16m",          // blackDisk
    "\x1b[38;5;231m",         // whiteDisk
    "\x1b[38;5;16m",          // cursorDisk
    "\x1b[38;5;16m",          // cursorHint
    "\x1b[38;5;16;48;5;29m",  // frame: black lines and labels on the board
    "\x1b[38;5;226m",         // hint: yellow
    {BOLD, BOLD, BOLD},
};

// The Linux console's 16 colours (it shows bold as bright, and maps a 256
// colour to the nearest of its 16 by its own rule, which makes 172 a dark
// red): its light grey for the Black disk, its bright yellow, light grey and
// brown for the ranks; its bright white for the menu entries (its bright blue
// reads only 4.1:1) and plain black on the selection bar (bold black is its
// dark grey).
const Palette CONSOLE = {
    BOLD_BLUE,         // title
    BOLD_WHITE,        // entry
    WHITE_BACKGROUND,  // highlight
    BLACK_INK,         // selectedText
    WHITE_BACKGROUND,  // cursor
    "",                // board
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
    BOLD,     // entry
    REVERSE,  // highlight
    BOLD,     // selectedText
    REVERSE,  // cursor
    "",       // board
    BOLD,     // blackDisk
    BOLD,     // whiteDisk
    BOLD,     // cursorDisk
    "",       // cursorHint
    "",       // frame
    "",       // hint
    {"", "", ""},
};

// What is known of the terminal's background: nothing yet (taken as dark),
// an answer or COLORFGBG's word (dark or light), or that no answer came.
enum class Background { ASSUMED_DARK, DARK, LIGHT, UNANSWERED };

struct Look {
    bool colours = true;
    bool console = false;  // the Linux console
    Background background = Background::ASSUMED_DARK;
    // COLORFGBG's word, which stands where the terminal gives no answer.
    Background byVariable = Background::ASSUMED_DARK;
    bool answered = false;  // the terminal has told its background
};

Look look;

// ---- The background ----------------------------------------------------------------

// COLORFGBG ("fg;bg" or "fg;default;bg"): light when the last field names
// white or a bright colour but bright black, dark for the other colours; no
// word (ASSUMED_DARK) when it is missing or names no colour.
Background backgroundByVariable(const char* value) {
    if (value == nullptr) return Background::ASSUMED_DARK;
    const char* last = std::strrchr(value, ';');
    if (last == nullptr) return Background::ASSUMED_DARK;
    char* end = nullptr;
    const long index = std::strtol(last + 1, &end, 10);
    if (end == last + 1 || *end != '\0' || index < 0 || index > 15) {
        return Background::ASSUMED_DARK;
    }
    return index == 7 || index >= 9 ? Background::LIGHT : Background::DARK;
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

// The luminance where black text and white text read equally, at
// sqrt(1.05 x 0.05) - 0.05 by WCAG's ratio: a background above it is light.
constexpr double EVEN_LUMINANCE = 0.1791;

// The palette a terminal with colours gets on `background`.
const Palette& paletteOn(Background background) {
    switch (background) {
        case Background::LIGHT: return LIGHT;
        case Background::UNANSWERED: return UNANSWERED;
        default: return DARK;
    }
}

// Sets what is known of the background; true when the palette in force
// changed.
bool setBackground(Background background) {
    const bool changed = &paletteOn(background) != &paletteOn(look.background);
    look.background = background;
    return changed && look.colours;
}

}  // namespace

void readColourSetting() {
    const char* noColour = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    look.colours = noColour == nullptr || noColour[0] == '\0';
    look.console = term != nullptr && std::strcmp(term, "linux") == 0;
    look.byVariable =
        look.console ? Background::ASSUMED_DARK : backgroundByVariable(std::getenv("COLORFGBG"));
    look.background = look.byVariable;
    look.answered = false;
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
    look.answered = true;
    return setBackground(luminance > EVEN_LUMINANCE ? Background::LIGHT : Background::DARK);
}

bool takeNoBackgroundAnswer() {
    // An answer, or COLORFGBG's word, stands; without either nothing is known.
    if (look.console || look.answered || look.byVariable != Background::ASSUMED_DARK) {
        return false;
    }
    return setBackground(Background::UNANSWERED);
}

const Palette& palette() {
    if (!look.colours) return PLAIN;
    if (look.console) return CONSOLE;
    return paletteOn(look.background);
}

const char* whiteDiskGlyph() {
    return look.console ? CONSOLE_WHITE_GLYPH : WHITE_GLYPH;
}
