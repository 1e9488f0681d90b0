// The one seam to the operating system's terminal, implemented once per
// platform (terminal_posix.cpp, terminal_windows.cpp); the tests link a
// scripted terminal instead.
#pragma once

// Prepares the console for the whole run: one fully buffered output stream,
// key mode on, the alternate screen on a terminal, and the restore registered
// for every way out.
void terminalStart();

// Not a key: the window changed size or the program continued after a stop,
// so the screen that waits draws itself again, whole. Outside the byte range,
// so no key a person presses can give it; the console operations take it and
// redraw, so no screen ever sees it.
constexpr int KEY_REDRAW = 256;

// One key code, unbuffered and without echo; a cursor key gives the prefix
// and its code in two calls; KEY_REDRAW when the window changed size or the
// program continued after a stop. Ends the program when the input ends.
int terminalReadKey();

// Blocks for `milliseconds` (nothing when it is 0 or less).
void terminalSleep(int milliseconds);

// Line mode (echo, Backspace editing) around each line read, key mode after.
// What was typed after the last key goes to the line read, and what follows
// the line that read stopped in goes back to the keys.
void terminalBeginLine();
void terminalEndLine();

// The console's height in rows and width in columns, or 0 when it cannot be
// told.
int terminalRows();
int terminalColumns();

// Restores the console and ends the process with `exitStatus`.
[[noreturn]] void terminalExit(int exitStatus);

// The input ended or failed: restores the console and ends the process with a
// non-zero status.
[[noreturn]] void terminalInputEnded();
