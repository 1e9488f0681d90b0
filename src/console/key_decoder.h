// Turns the bytes a terminal sends into the key codes the screens read: one
// code per read, cursor and editing keys as the prefix and a second code.
#pragma once

// What a byte source returns besides a byte.
constexpr int BYTE_TIMEOUT = -1;  // nothing arrived within the wait
constexpr int BYTE_END = -2;      // the input ended or failed

// How long a lone ESC waits for the rest of a sequence. Terminals send a
// sequence in one burst; a person cannot type the next key this fast.
constexpr int ESCAPE_WAIT_MS = 25;

// Returned by decodeKey when the source ends.
constexpr int INPUT_ENDED = -1;

// Reads one byte. waitMs < 0 waits for as long as it takes.
using ByteSource = int (*)(void* context, int waitMs);

// What the decoder carries from one read to the next.
struct KeyDecoder {
    int pendingCode = -1;  // second code of a pair, delivered by the next read
    int pendingByte = -1;  // a byte read ahead after a lone ESC, not yet decoded
};

// The next key code, or INPUT_ENDED once the source has ended.
int decodeKey(KeyDecoder& decoder, ByteSource source, void* context);
