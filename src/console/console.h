// The console operations every screen shares, with the fixed vocabulary of
// control sequences, colours, glyphs and key codes.
#pragma once

#include <string>

#include "console/bounded_read.h"

// ---- Control sequences --------------------------------------------------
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

// ---- Glyphs -------------------------------------------------------------
constexpr const char* BLACK_GLYPH = "●";
constexpr const char* WHITE_GLYPH = "○";
// The Linux console's default fonts lack "○"; their ring is the letter.
constexpr const char* CONSOLE_WHITE_GLYPH = "o";

// ---- Key codes ----------------------------------------------------------
constexpr int KEY_PREFIX = 224;  // first of a pair; a raw 0 also opens one
constexpr int KEY_NULL_PREFIX = 0;
constexpr int KEY_UP = 72;
constexpr int KEY_DOWN = 80;
constexpr int KEY_LEFT = 75;
constexpr int KEY_RIGHT = 77;
constexpr int KEY_HOME = 71;
constexpr int KEY_END = 79;
constexpr int KEY_PAGE_UP = 73;
constexpr int KEY_PAGE_DOWN = 81;
constexpr int KEY_INSERT = 82;
constexpr int KEY_DELETE = 83;
constexpr int KEY_UNMAPPED = 255;  // second code of any key no screen uses
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESC = 27;
// Not a key: the window changed size or the program continued after a stop,
// so the screen that waits draws itself again, whole. Outside the byte range,
// so no key a person presses can give it.
constexpr int KEY_REDRAW = 256;

inline bool isKeyPrefix(int code) {
    return code == KEY_PREFIX || code == KEY_NULL_PREFIX;
}

// ---- Cursor placement -----------------------------------------------------
// The status row under a board of side N: one blank row below the drawing.
inline int statusRow(int boardSize) {
    return (boardSize + 2) * 2;
}

// Writes the sequence that moves the cursor to (row, col); rows count from 1.
void moveTo(int row, int col);

// Moves the cursor to the first column of `row` (the status-row form).
void moveToRow(int row);

// The console's height in rows, or 0 when it cannot be told.
int consoleRows();

// ---- Operations ------------------------------------------------------------
void clearScreen();

// Flushes the output, then reads one key code.
int readKey();

// Flushes the output, then reads one key and discards it. A resize or a
// resume meanwhile redraws the screen (see RedrawWith) and the wait goes on.
void waitForKey();

// Erases `count` lines from `row` down, leaving the cursor on the last, and
// flushes.
void clearLinesBelow(int row, int count);

// Asks until the first character typed is Y or N, case-insensitively.
bool askYesNo(const char* question);

// Flushes the output and sleeps for whole seconds.
void pauseSeconds(int seconds);

// Reads one whitespace-delimited word from the typed line; the rest of the line
// stays for the next read. Only the first MAX_WORD_LENGTH bytes are kept.
std::string readWord();

// Reads a decimal integer from the typed line. Text that is not a number gives
// `fallback`; it and the rest of its line are dropped so the next read starts
// afresh.
int readInt(int fallback);

// ---- Redrawing ---------------------------------------------------------------
// A screen that waits draws itself again, whole, when the window changes size
// or the program continues after a stop. Screens that read keys in a loop
// answer KEY_REDRAW themselves; waitForKey and the line reads, which cannot
// know the screen, call the drawing the screen has set with RedrawWith.

// Draws a screen from an empty console; `context` is the screen's own state.
using DrawScreen = void (*)(const void* context);

// For as long as it lives, `draw` is the screen that redraws; the one before
// comes back after it.
struct RedrawWith {
    RedrawWith(DrawScreen draw, const void* context);
    ~RedrawWith();
    RedrawWith(const RedrawWith&) = delete;
    RedrawWith& operator=(const RedrawWith&) = delete;
    DrawScreen savedDraw;
    const void* savedContext;
};

// waitForKey with `draw` as the screen that redraws for as long as it waits.
void waitForKey(DrawScreen draw, const void* context);

// Clears the console and draws the current screen again, followed by the
// question of a Y/N read under way, and flushes. Without a screen set it
// leaves the console as it is.
void redrawScreen();
