// Turns the bytes a terminal sends into the key codes the screens read: one
// code per read, cursor and editing keys as the prefix and a second code.
#pragma once

#include <string>

// What a byte source returns instead of a count of bytes.
constexpr int BYTE_TIMEOUT = -1;  // nothing arrived within the wait
constexpr int BYTE_END = -2;      // the input ended or failed
constexpr int BYTE_REDRAW = -3;   // the screen must be drawn again (only from an endless wait)

// A wait for input without end.
constexpr int WAIT_FOREVER = -1;

// How long a lone ESC waits for the rest of a sequence. Terminals send a
// sequence in one burst; a person cannot type the next key this fast.
constexpr int ESCAPE_WAIT_MS = 25;

// Returned by decodeKey when the source ends.
constexpr int INPUT_ENDED = -1;

// No second code waits to be delivered.
constexpr int NOTHING_PENDING = -1;

// Reads what the input has ready, at most `capacity` bytes, into `into`:
// the count, or one of the BYTE_ values above. waitMs is WAIT_FOREVER or a
// number of milliseconds.
using ByteSource = int (*)(void* context, char* into, int capacity, int waitMs);

// Bytes are taken in whole reads, so a key arriving in one burst costs one
// read; what a read brings beyond the key waits here for the next one.
constexpr int KEY_READ_SIZE = 256;

// What the decoder carries from one read to the next.
struct KeyDecoder {
    int pendingCode = NOTHING_PENDING;  // second code of a pair, delivered next
    unsigned char bytes[KEY_READ_SIZE] = {};
    int next = 0;  // bytes[next..end) arrived but are not decoded yet
    int end = 0;
};

// The next key code, KEY_REDRAW when the source asks for a redraw, or
// INPUT_ENDED once the source has ended.
int decodeKey(KeyDecoder& decoder, ByteSource source, void* context);

// Hands over the bytes that arrived but are no key yet (what was typed after
// the last key), leaving the decoder with none.
std::string takeUndecodedBytes(KeyDecoder& decoder);
