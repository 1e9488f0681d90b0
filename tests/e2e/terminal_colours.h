// The colours of the terminals players have: the sixteen, the default pair
// and whether bold brightens, as each publishes them, and how each shows the
// 256-colour indexes above 15. With them a rendered screen is read back as
// the colours a player sees, and every glyph's contrast is measured.
#pragma once

#include <cstdint>
#include <string>

using Rgb = std::uint32_t;  // 0xRRGGBB

struct TerminalColours {
    const char* name;
    const Rgb* colours;  // the sixteen
    Rgb foreground;
    Rgb background;
    bool boldBright;  // bold shows colours 0 to 7 as 8 to 15
    bool light;       // the background's relative luminance is over 0.18
    // Shows a 256-colour index as the nearest of its 16, by the Linux
    // console's own rule; otherwise as xterm's cube and greys.
    bool console;
};

// The terminals every screen must read on, by their look; where each
// palette is published is said at its values.
extern const TerminalColours LIGHT_BOLD_BRIGHT;        // xterm: black on white
extern const TerminalColours DARK_BOLD_BRIGHT;         // xterm reversed
extern const TerminalColours GREY_DARK;                // GNOME's Tango, bold not bright
extern const TerminalColours GREY_LIGHT;               // bold not bright
extern const TerminalColours TEAL_DARK;                // Solarized, bold not bright
extern const TerminalColours CREAM_LIGHT;              // bold not bright
extern const TerminalColours TEAL_DARK_BOLD_BRIGHT;    // Solarized, bold bright
extern const TerminalColours CREAM_LIGHT_BOLD_BRIGHT;  // bold bright
extern const TerminalColours ALACRITTY_DARK;           // bold not bright
extern const TerminalColours ALACRITTY_WHITE;          // the same sixteen, black on white
extern const TerminalColours XTERMJS_DARK;             // bold bright
extern const TerminalColours XTERMJS_WHITE;            // the same sixteen, black on white
extern const TerminalColours CONSOLE;                  // the Linux console
extern const TerminalColours LIGHT_MUTED;              // macOS Terminal: muted colours
extern const TerminalColours MID_GREY;                 // xterm's colours, black on #929292

// The relative luminance of a colour, from 0 to 1.
double luminance(Rgb colour);

// The colour an index of 16 or more shows as on `terminal`; a console's is
// one of its 16 (`bold` set when the console shows it bright).
Rgb colourAbove15(const TerminalColours& terminal, int index, bool& bold);

// WCAG's contrast ratio of two colours, from 1 to 21.
double contrast(Rgb a, Rgb b);

// "rgb:RRRR/GGGG/BBBB", as a terminal answers the background question.
std::string backgroundAnswer(Rgb colour);
