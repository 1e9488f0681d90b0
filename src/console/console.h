// The console operations every screen shares, with the fixed vocabulary of
// control sequences, colours, glyphs and key codes.
#pragma once

#include <string>
#include <type_traits>

// Named once, in headers of their own that the platforms' terminal files
// can take without the rest of the console.
#include "console/control_sequences.h"
#include "console/key_codes.h"

// ---- Glyphs -------------------------------------------------------------
constexpr const char* BLACK_GLYPH = "●";
constexpr const char* WHITE_GLYPH = "○";
// The Linux console's default fonts lack "○"; their ring is the letter.
constexpr const char* CONSOLE_WHITE_GLYPH = "o";

// ---- Start and end ---------------------------------------------------------
// Prepares the console for the whole run (the terminal's modes, its screen,
// the input) and, where the terminal can answer, asks it for its background.
void consoleStart();

// Ends the program with `exitStatus`: the output sent, the terminal's
// answers still due taken off the input (a moment at most), the terminal
// restored. The end of the input ends it so too, with status 1.
[[noreturn]] void consoleExit(int exitStatus);

// ---- Cursor placement -----------------------------------------------------
// Writes the sequence that moves the cursor to (row, col); rows count from 1.
void moveTo(int row, int col);

// Moves the cursor to the first column of `row` (the status-row form).
void moveToRow(int row);

// The console's height in rows and width in columns, or 0 when it cannot be
// told.
int consoleRows();
int consoleColumns();

// ---- Waiting -----------------------------------------------------------------
// Every key wait and line read is given the drawing of the screen that waits.
// When the window changes size, the program continues after a stop, or the
// person presses Ctrl-L at a key wait, the console is cleared and the drawing
// called, so the screen stands again, whole, and the wait goes on. No screen
// ever sees a redraw.

// What a drawing tells the wait it redrew.
enum class AfterDrawing {
    WAIT_ON,   // the screen stands again; the wait goes on
    END_WAIT,  // what the screen waited for has come: the wait ends as a key would
};

// The drawing of the screen that waits: a small, non-owning reference to a
// function or a callable (usually a lambda) that draws the screen from an
// empty console. One that returns nothing waits on; one that returns
// AfterDrawing says. It refers to the callable, so it is passed straight to
// the wait and never kept.
struct ScreenDrawing {
    template <typename Draw,
              typename = std::enable_if_t<!std::is_function_v<Draw> &&
                                          !std::is_same_v<std::decay_t<Draw>, ScreenDrawing>>>
    ScreenDrawing(const Draw& draw)  // NOLINT(google-explicit-constructor): a lambda converts
        : object(&draw), call(&callObject<Draw>) {}

    ScreenDrawing(void (*draw)())  // NOLINT(google-explicit-constructor): so does a function
        : function(draw), call(&callFunction) {}

    AfterDrawing operator()() const { return call(*this); }

private:
    template <typename Draw>
    static AfterDrawing callObject(const ScreenDrawing& self) {
        const Draw& draw = *static_cast<const Draw*>(self.object);
        if constexpr (std::is_void_v<decltype(draw())>) {
            draw();
            return AfterDrawing::WAIT_ON;
        } else {
            return draw();
        }
    }

    static AfterDrawing callFunction(const ScreenDrawing& self) {
        self.function();
        return AfterDrawing::WAIT_ON;
    }

    const void* object = nullptr;
    void (*function)() = nullptr;
    AfterDrawing (*call)(const ScreenDrawing&);
};

// Returned by readKey when the drawing ended the wait: a key no screen uses.
constexpr int NO_KEY = -1;

// Flushes the output, then reads one key code (NO_KEY when a redraw's drawing
// ended the wait).
int readKey(ScreenDrawing draw);

// Flushes the output, then reads one key and discards it; a redraw whose
// drawing says so ends the wait too.
void waitForKey(ScreenDrawing draw);

// Drops the keys a person typed while the program could not take them (a
// finished game waiting for the lock or a slow disk), so that the next key
// wait is answered by a key pressed once its screen is seen. A script's keys
// (from a pipe or a file) stay.
void discardKeysTypedAhead();

// What follows every Y/N question.
constexpr const char* YES_NO_PROMPT = " (Y/N): ";

// Asks until the first character typed is Y or N, case-insensitively, the
// question written under the screen that `draw` draws.
bool askYesNo(const char* question, ScreenDrawing draw);

// Reads one whitespace-delimited word from the typed line; the rest of the line
// stays for the next read. Only the first MAX_WORD_LENGTH bytes
// (console/bounded_read.h) are kept, with no control byte among them
// (withoutControls, console/printable.h): a word left with none goes on to
// the next. A redraw draws the prompt again with what is typed so far.
std::string readWord(ScreenDrawing draw);

// Reads a decimal integer from the typed line. Text that is not a number gives
// `fallback`; it and the rest of its line are dropped so the next read starts
// afresh.
int readInt(int fallback, ScreenDrawing draw);

// Flushes the output and sleeps for `milliseconds`.
void pauseMilliseconds(int milliseconds);

// ---- Operations ------------------------------------------------------------
void clearScreen();

// Erases `count` lines from `row` down, leaving the cursor on the last. The
// bytes stay in the output with the rest of the frame.
void clearLinesBelow(int row, int count);
