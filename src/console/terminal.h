// The one seam to the operating system's terminal, implemented once per
// platform (terminal_posix.cpp, terminal_windows.cpp); the tests link a
// scripted terminal instead. It holds only what the systems differ in: the
// bytes in, with the wait for them and the wake-up for a redraw; the
// window's size; a pause; start and restore. The terminal stays in key mode
// for the whole run: the game edits typed lines itself. What is made of
// the bytes (keys, lines, the terminal's answers) and how the program ends
// are the same everywhere and live above it, in input_source.cpp.
#pragma once

// What standard input turned out to be at the start.
enum class TerminalInput {
    // A terminal: its bytes are keys as it sends them (cursor keys as ESC
    // sequences), with no echo and no line editing of its own.
    TERMINAL,
    // A console whose own key read gives codes, not bytes (Windows): each
    // byte read is one code, a cursor key its prefix and second code
    // together in one read.
    CONSOLE_CODES,
    // A pipe or a file: keys and lines are one stream of bytes, in order.
    STREAM,
};

struct TerminalStarted {
    TerminalInput input;
    // Both ends are the terminal, so a question written to it can be
    // answered in its input.
    bool mayAnswer;
};

// Prepares the console for the whole run: one fully buffered output stream,
// key mode on, the alternate screen on a terminal, and the restore
// registered for every way out.
TerminalStarted terminalStart();

// What one read of the input brought.
enum class ReadOutcome {
    BYTES,      // `count` bytes
    TIMED_OUT,  // nothing arrived within the wait
    ENDED,      // the input ended or failed
    REDRAW,     // the screen must be drawn again (only from a wait without end)
};

struct ByteRead {
    ReadOutcome outcome;
    int count;  // of BYTES; 0 otherwise

    static ByteRead bytes(int count) { return {ReadOutcome::BYTES, count}; }
    static ByteRead none(ReadOutcome why) { return {why, 0}; }
};

// A wait for input without end.
constexpr int WAIT_FOREVER = -1;

// Reads what the input has ready, at most `capacity` bytes, waiting at most
// waitMs for the first of them (WAIT_FOREVER: without end). Only a wait
// without end reports a redraw: the window changed size or the program
// continued after a stop.
ByteRead terminalRead(char* into, int capacity, int waitMs);

// Drops what has been typed and not read yet, where the input is a terminal
// or a console a person types at; a pipe's or a file's bytes are a script's
// and stay.
void terminalDiscardTyped();

// Whether the terminal still owes answers to the questions asked of it. A
// signal that ends the program meanwhile takes them off the input first, so
// that none lands at the shell's prompt.
void terminalOwesAnswers(bool owed);

// The console's height in rows and width in columns, or 0 when it cannot be
// told.
int terminalRows();
int terminalColumns();

// Blocks for `milliseconds` (nothing when it is 0 or less).
void terminalSleep(int milliseconds);

// Restores the console and ends the process with `exitStatus`.
[[noreturn]] void terminalEnd(int exitStatus);
