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
    bool light;       // the background's relative luminance is over one half
    // Shows a 256-colour index as the nearest of its 16, by the Linux
    // console's own rule; otherwise as xterm's cube and greys.
    bool console;
};

// The terminals every screen must read on, by their look; where each
// palette is published is said at its values.
extern const TerminalColours LIGHT_BOLD_BRIGHT;  // black on white
extern const TerminalColours DARK_BOLD_BRIGHT;   // white on black
extern const TerminalColours GREY_DARK;          // bold not bright
extern const TerminalColours GREY_LIGHT;         // bold not bright
extern const TerminalColours TEAL_DARK;          // bold not bright
extern const TerminalColours CREAM_LIGHT;        // bold not bright
extern const TerminalColours CONSOLE;            // the Linux console
extern const TerminalColours LIGHT_MUTED;        // black on white, muted colours

// The colour an index of 16 or more shows as on `terminal`; a console's is
// one of its 16 (`bold` set when the console shows it bright).
Rgb colourAbove15(const TerminalColours& terminal, int index, bool& bold);

// WCAG's contrast ratio of two colours, from 1 to 21.
double contrast(Rgb a, Rgb b);

// "rgb:RRRR/GGGG/BBBB", as a terminal answers the background question.
std::string backgroundAnswer(Rgb colour);
