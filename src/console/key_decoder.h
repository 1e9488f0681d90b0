// Turns the bytes a terminal sends into the key codes the screens read: one
// code per read, cursor and editing keys as the prefix and a second code.
// The terminal's answers to the game's questions (its background colour, its
// device attributes) come in the same bytes; they are taken out whole, never
// read as keys.
#pragma once

#include <chrono>
#include <optional>
#include <string>

// What one read of a byte source brought.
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

// A wait for input without end, as poll takes it.
constexpr int WAIT_FOREVER = -1;

// How long a lone ESC waits for the rest of a sequence. Terminals send a
// sequence in one burst; a person cannot type the next key this fast.
constexpr int ESCAPE_WAIT_MS = 25;

// How long a lone ESC waits while the terminal's answers are still due: an
// answer that comes over a slow link may pause right after its ESC.
constexpr int REPLY_WAIT_MS = 200;

// How long after the questions their answers may still come: a round trip
// over the slowest link, with room to spare, since only the first seconds
// pay for it. Past it a lone ESC waits ESCAPE_WAIT_MS again, even where the
// answers never come, so Esc is never slow in play.
constexpr int REPLY_WINDOW_MS = 2000;

// Reads what the input has ready, at most `capacity` bytes, into `into`.
// waitMs is WAIT_FOREVER or a number of milliseconds.
using ByteSource = ByteRead (*)(char* into, int capacity, int waitMs);

// Bytes are taken in whole reads, so a key arriving in one burst costs one
// read; what a read brings beyond the key waits here for the next one.
constexpr int KEY_READ_SIZE = 256;

// The longest answer kept; a longer one is taken out all the same.
constexpr int MAX_REPLY_SIZE = 64;

// An answer of the terminal being taken in, or taken in whole.
struct TerminalReply {
    enum Kind { NONE, TEXT, ATTRIBUTES };
    Kind kind = NONE;  // TEXT: ESC ] text (BEL or ESC \); ATTRIBUTES: ESC [ ? ... c
    std::string text;  // of TEXT, at most MAX_REPLY_SIZE bytes
};

// What the decoder carries from one read to the next.
struct KeyDecoder {
    std::optional<int> pendingCode;  // second code of a pair, delivered next
    unsigned char bytes[KEY_READ_SIZE] = {};
    int next = 0;  // bytes[next..end) arrived but are not decoded yet
    int end = 0;
    // Set while the terminal's answers are still due; until `replyWindowEnd`
    // a lone ESC then waits REPLY_WAIT_MS for the rest.
    bool repliesDue = false;
    std::chrono::steady_clock::time_point replyWindowEnd{};
    // The source is a console's own key read, which gives a cursor key as
    // its two codes: a prefix byte is followed by its key's code. Otherwise
    // a raw prefix byte is a pair of its own.
    bool pairsFromSource = false;
    // An answer whose rest has not arrived yet: ESC ] or ESC [ ? seen.
    TerminalReply::Kind replyUnderWay = TerminalReply::NONE;
    bool replyEscape = false;  // inside a TEXT answer: an ESC, maybe of its ESC \ end
    TerminalReply reply;       // the answer under way, or the one just taken
    std::string keyBytes;      // the bytes of the last key decoded
};

// What one decodeKey call found.
enum class Decoded {
    KEY,        // `code`
    REPLY,      // decoder.reply holds a whole answer of the terminal
    REDRAW,     // the source asks for a redraw
    TIMED_OUT,  // nothing within the wait
    ENDED,      // the source has ended
};

struct DecodedKey {
    Decoded what;
    int code;  // of KEY
};

// The next key code or answer. `waitMs` bounds the wait for the first byte
// (WAIT_FOREVER: without end); an answer, once begun, is waited for without
// end, however it is split, unless a byte that no answer holds cuts it.
DecodedKey decodeKey(KeyDecoder& decoder, ByteSource source, int waitMs = WAIT_FOREVER);

// Hands over the bytes that arrived but are no key yet (what was typed after
// the last key), leaving the decoder with none.
std::string takeUndecodedBytes(KeyDecoder& decoder);
