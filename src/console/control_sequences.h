// The control sequences the game writes, named once. A header of its own,
// beside the console operations, so that the platforms' terminal files,
// which restore the terminal from their signal handlers, need nothing else
// of the console.
#pragma once

constexpr const char* HIDE_CURSOR = "\x1b[?25l";
constexpr const char* SHOW_CURSOR = "\x1b[?25h";
constexpr const char* CURSOR_HOME = "\x1b[H";
constexpr const char* ERASE_LINE = "\x1b[2K";
constexpr const char* ERASE_SCREEN = "\x1b[2J";
constexpr const char* ERASE_BELOW = "\x1b[J";  // from the cursor to the end of the screen
constexpr const char* ENTER_ALTERNATE_SCREEN = "\x1b[?1049h";
constexpr const char* LEAVE_ALTERNATE_SCREEN = "\x1b[?1049l";
constexpr const char* RESET = "\x1b[0m";
constexpr const char* BOLD_BLUE = "\x1b[1;34m";
constexpr const char* WHITE_BACKGROUND = "\x1b[47m";
constexpr const char* BOLD_BLACK = "\x1b[30;1m";
constexpr const char* BOLD_WHITE = "\x1b[37;1m";
constexpr const char* CYAN = "\x1b[36m";
constexpr const char* YELLOW = "\x1b[33m";
constexpr const char* RANK_COLOURS[3] = {"\x1b[38;5;220m", "\x1b[38;5;250m", "\x1b[38;5;172m"};
// Asks the terminal for its background colour, then for its device
// attributes, which every terminal answers: that answer closes the pair.
constexpr const char* BACKGROUND_QUESTION = "\x1b]11;?\x1b\\";
constexpr const char* ATTRIBUTES_QUESTION = "\x1b[c";
// The attributes that stand in for colours when colour is off (colour.h).
constexpr const char* BOLD = "\x1b[1m";
constexpr const char* REVERSE = "\x1b[7m";
