#include "terminal_colours.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The sixteen as the terminals' own documentation and default profiles give
// them: xterm's; the Tango palette of GNOME Terminal and other VTE terminals,
// which do not brighten bold by default; Solarized's, as its terminal themes
// map it; the Linux console's VGA colours; macOS Terminal's default profile.
constexpr Rgb XTERM[16] = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD,
                           0x00CDCD, 0xE5E5E5, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00,
                           0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
constexpr Rgb TANGO[16] = {0x2E3436, 0xCC0000, 0x4E9A06, 0xC4A000, 0x3465A4, 0x75507B,
                           0x06989A, 0xD3D7CF, 0x555753, 0xEF2929, 0x8AE234, 0xFCE94F,
                           0x729FCF, 0xAD7FA8, 0x34E2E2, 0xEEEEEC};
constexpr Rgb SOLARIZED[16] = {0x073642, 0xDC322F, 0x859900, 0xB58900, 0x268BD2, 0xD33682,
                               0x2AA198, 0xEEE8D5, 0x002B36, 0xCB4B16, 0x586E75, 0x657B83,
                               0x839496, 0x6C71C4, 0x93A1A1, 0xFDF6E3};
constexpr Rgb VGA[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA,
                         0x00AAAA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
                         0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};
// alacritty's default (its Tomorrow Night colours) and xterm.js's default
// theme, whose sixteen are Tango's.
constexpr Rgb ALACRITTY[16] = {0x1D1F21, 0xCC6666, 0xB5BD68, 0xF0C674, 0x81A2BE, 0xB294BB,
                               0x8ABEB7, 0xC5C8C6, 0x666666, 0xD54E53, 0xB9CA4A, 0xE7C547,
                               0x7AA6DA, 0xC397D8, 0x70C0B1, 0xEAEAEA};
constexpr Rgb MACOS[16] = {0x000000, 0x990000, 0x00A600, 0x999900, 0x0000B2, 0xB200B2,
                           0x00A6B2, 0xBFBFBF, 0x666666, 0xE50000, 0x00D900, 0xE5E500,
                           0x0000FF, 0xE500E5, 0x00E5E5, 0xE5E5E5};

}  // namespace

// name, sixteen, foreground, background, bold bright, light, console
const TerminalColours LIGHT_BOLD_BRIGHT = {
    "xterm, black on white", XTERM, 0x000000, 0xFFFFFF, true, true, false};
const TerminalColours DARK_BOLD_BRIGHT = {
    "xterm reversed", XTERM, 0xFFFFFF, 0x000000, true, false, false};
const TerminalColours GREY_DARK = {
    "GNOME Tango dark, bold not bright", TANGO, 0xD3D7CF, 0x2E3436, false, false, false};
const TerminalColours GREY_LIGHT = {
    "GNOME Tango light, bold not bright", TANGO, 0x2E3436, 0xEEEEEC, false, true, false};
const TerminalColours TEAL_DARK = {
    "Solarized dark, bold not bright", SOLARIZED, 0x839496, 0x002B36, false, false, false};
const TerminalColours CREAM_LIGHT = {
    "Solarized light, bold not bright", SOLARIZED, 0x657B83, 0xFDF6E3, false, true, false};
const TerminalColours TEAL_DARK_BOLD_BRIGHT = {
    "Solarized dark, bold bright", SOLARIZED, 0x839496, 0x002B36, true, false, false};
const TerminalColours CREAM_LIGHT_BOLD_BRIGHT = {
    "Solarized light, bold bright", SOLARIZED, 0x657B83, 0xFDF6E3, true, true, false};
const TerminalColours ALACRITTY_DARK = {
    "alacritty dark", ALACRITTY, 0xC5C8C6, 0x1D1F21, false, false, false};
const TerminalColours ALACRITTY_WHITE = {
    "alacritty on white", ALACRITTY, 0x000000, 0xFFFFFF, false, true, false};
const TerminalColours XTERMJS_DARK = {"xterm.js dark", TANGO, 0xFFFFFF, 0x000000, true,
                                      false,           false};
const TerminalColours XTERMJS_WHITE = {
    "xterm.js on white", TANGO, 0x000000, 0xFFFFFF, true, true, false};
const TerminalColours CONSOLE = {"Linux console", VGA, 0xAAAAAA, 0x000000, true, false, true};
const TerminalColours LIGHT_MUTED = {
    "macOS Terminal", MACOS, 0x000000, 0xFFFFFF, true, true, false};
const TerminalColours MID_GREY = {"mid grey", XTERM, 0x000000, 0x929292, true, true, false};

namespace {

Rgb rgb(int r, int g, int b) {
    return static_cast<Rgb>((r << 16) | (g << 8) | b);
}

// xterm's 6x6x6 cube and its 24 greys.
Rgb xtermColour(int index) {
    if (index >= 232) {
        const int v = 8 + 10 * (index - 232);
        return rgb(v, v, v);
    }
    static const int LEVELS[6] = {0, 95, 135, 175, 215, 255};
    const int i = index - 16;
    return rgb(LEVELS[i / 36], LEVELS[i / 6 % 6], LEVELS[i % 6]);
}

// The Linux console's rule (drivers/tty/vt): the index's colour at the
// console's levels, then each channel over half the brightest one sets that
// colour's bit; bright when the brightest is over 0xAA, and a dark grey
// (bright black) when all three are set but no channel is over 0x55.
int consoleIndex(int index, bool& bold) {
    int r = 0;
    int g = 0;
    int b = 0;
    if (index < 232) {
        r = (index - 16) / 36 * 85 / 2;
        g = (index - 16) / 6 % 6 * 85 / 2;
        b = (index - 16) % 6 * 85 / 2;
    } else {
        r = g = b = index * 10 - 2312;
    }
    const int brightest = std::max(r, std::max(g, b));
    const int hue =
        (r > brightest / 2 ? 1 : 0) | (g > brightest / 2 ? 2 : 0) | (b > brightest / 2 ? 4 : 0);
    if (hue == 7 && brightest <= 0x55) {
        bold = true;
        return 0;
    }
    bold = brightest > 0xAA;
    return hue;
}

double linear(Rgb channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double luminance(Rgb c) {
    return 0.2126 * linear((c >> 16) & 0xFF) + 0.7152 * linear((c >> 8) & 0xFF) +
           0.0722 * linear(c & 0xFF);
}

Rgb colourAbove15(const TerminalColours& terminal, int index, bool& bold) {
    if (!terminal.console) return xtermColour(index);
    const int shown = consoleIndex(index, bold);
    return terminal.colours[bold ? shown + 8 : shown];
}

double contrast(Rgb a, Rgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string backgroundAnswer(Rgb colour) {
    char text[32];
    const unsigned r = (colour >> 16) & 0xFF;
    const unsigned g = (colour >> 8) & 0xFF;
    const unsigned b = colour & 0xFF;
    std::snprintf(text, sizeof text, "rgb:%02x%02x/%02x%02x/%02x%02x", r, r, g, g, b, b);
    return text;
}
