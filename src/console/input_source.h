// Where keys and typed lines come from, the same on every platform: the key
// reader, the game's own line editing, the hand-off between keys and lines,
// and the terminal's answers. Lines are read through std::cin from one input
// stream. On a terminal or a console the stream holds the lines the game has
// edited from the keys, so the rest of a typed line stays in it for the next
// line read while keys are decoded straight from the terminal's bytes; when
// the input is a pipe or a file, keys are decoded from that same stream, so
// a script's keys and lines are taken in order. Beneath it is only the
// terminal seam's read.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/key_decoder.h"
#include "console/terminal.h"

// Not a key: the window changed size or the program continued after a stop,
// so the screen that waits draws itself again, whole. Outside the byte range,
// so no key a person presses can give it; the console operations take it and
// redraw, so no screen ever sees it. A change of palette, when the terminal's
// answer tells its background, makes one too.
constexpr int KEY_REDRAW = 256;

// Reads what the input has ready, at most `capacity` bytes, into `into`,
// waiting at most waitMs (WAIT_FOREVER: without end): the terminal seam's
// read, or what stands in front of it.
using ByteSource = ByteRead (*)(char* into, int capacity, int waitMs);

// Bytes are taken in whole reads, so a key arriving in one burst costs one
// read; what a read brings beyond the key waits here for the next one.
constexpr int KEY_READ_SIZE = 256;

// The key reader: the decoder, the bytes read and not yet decoded, and the
// second code of a pair, delivered by the next read.
struct KeyReader {
    KeyDecoder decoder;
    unsigned char bytes[KEY_READ_SIZE] = {};
    int next = 0;  // bytes[next..end) arrived but are not decoded yet
    int end = 0;
    std::optional<int> pendingCode;
    // Set while the terminal's answers are still due; until `replyWindowEnd`
    // a lone ESC then waits REPLY_WAIT_MS for the rest.
    bool repliesDue = false;
    std::chrono::steady_clock::time_point replyWindowEnd{};
};

// What one readDecodedKey call found.
enum class Decoded {
    KEY,        // `code`
    REPLY,      // reader.decoder holds a whole answer of the terminal
    REDRAW,     // the source asks for a redraw
    TIMED_OUT,  // nothing within the wait
    ENDED,      // the source has ended
};

struct DecodedKey {
    Decoded what;
    int code;  // of KEY
};

// The next key code or answer. `waitMs` bounds the wait for a key's first
// byte and for the rest of an answer begun (WAIT_FOREVER: without end); the
// rest of a key is waited for only a moment. With `keyBytes`, a key is taken
// whole and its bytes go there: a pair leaves no second code to read.
DecodedKey readDecodedKey(KeyReader& reader, ByteSource source, int waitMs = WAIT_FOREVER,
                          std::string* keyBytes = nullptr);

// Hands over the bytes that arrived but are no key yet (what was typed after
// the last key), leaving the reader with none.
std::string takeUndecodedBytes(KeyReader& reader);

// ---- The program's input ------------------------------------------------------

// Puts the input stream behind std::cin, with nothing read yet, for input of
// the kind the terminal's start found.
void startInput(TerminalInput kind);

// Asks the terminal for its background (unless that can change nothing),
// without waiting; the answers are taken out of the keys whenever they come,
// and a changed palette redraws the screen that waits.
void askTerminalBackground();

// Before the program ends: waits a moment for the answers still due (at most
// REPLY_WAIT_MS), so that none lands at the shell's prompt.
void settleTerminalReplies();

// Drops the keys a person typed while the program could not take them, read
// ahead or still in the terminal, where they come from a terminal or a
// console; a script's keys (a pipe, a file) stay. An answer of the
// terminal under way is left to finish.
void discardTypedKeys();

// The next key code, or KEY_REDRAW; ends the program when the input ends.
int readInputKey();

// Around a line read. On a terminal or a console the stream's refill edits
// the next line (console/line_editor.h), with the keys typed ahead of it,
// and the terminal's answers that arrive meanwhile are taken out of it; a
// redraw draws `screen` again, whole, with what is typed so far. From a pipe
// or a file, what a key read took ahead goes back to the stream's front.
void beginLineRead(const ScreenDrawing& screen);
void endLineRead();

// After an item is read from a line: the line end (LF, or CR LF) right after
// it goes with it, from what has arrived, without waiting for more. The rest
// of the line stays for the next read.
void takeLineEnd();
