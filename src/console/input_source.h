// Where keys and typed lines come from, the same on every platform. Lines are
// read through std::cin from one input stream; keys are decoded either
// straight from the terminal's bytes (so the rest of a typed line stays in
// the stream for the next line read) or, when the input is a pipe or a file,
// from that same stream, so a script's keys and lines are taken in order.
#pragma once

#include "console/key_decoder.h"

// ---- Supplied by the platform's terminal file ---------------------------------

// Reads what the input has ready, at most `capacity` bytes, waiting at most
// waitMs for the first of them (WAIT_FOREVER: without end). A redraw is
// reported only from a wait without end.
ByteRead platformRead(char* into, int capacity, int waitMs);

// Drops what the person has typed of the current line so far.
void platformDiscardTypedLine();

// ---- Supplied by the console operations (console.cpp) ------------------------------

// A resize or a resume during a line read: the screen of the read under way
// is drawn again, whole, with its prompt.
void redrawLineRead();

// ---- Shared ------------------------------------------------------------------------

// Puts the input stream behind std::cin. `keysFromTerminal`: keys come
// straight from the terminal, lines from its line mode.
void startInput(bool keysFromTerminal);

// Keys from a console's own key read (Windows): `readCode` gives one code,
// a cursor key as the prefix and its code in two, waiting at most waitMs
// (WAIT_FOREVER: without end), or -1 when none came. They are decoded like a
// terminal's bytes, so the terminal's answers among them are taken out.
void takeKeysFromConsole(int (*readCode)(int waitMs));

// When both ends are a terminal: asks it for its background (unless that can
// change nothing), without waiting; the answers are taken out of the keys
// whenever they come, and a changed palette redraws the screen that waits.
void askTerminalBackground();

// Before the program ends: waits a moment for the answers still due (at most
// REPLY_WAIT_MS), so that none lands at the shell's prompt.
void settleTerminalReplies();

// Whether the terminal's answers are still due; safe to ask from a signal
// handler, which must take them off before the program dies.
bool terminalAnswersOwed();

// The next key code, or KEY_REDRAW; ends the program when the input ends.
int readInputKey();

// Before a line read, still in key mode: whatever has arrived after the last
// key (read ahead with it, or waiting in the terminal) goes to the line read.
// The terminal's answers still due are waited for first, at most
// REPLY_WAIT_MS, so that none lands in the typed line.
void handOffToLine();

// After a line read: the rest of the line it stopped in stays for the next
// line read; what was typed after that line goes back to the key reads.
void handBackToKeys();
