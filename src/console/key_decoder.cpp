#include "console/key_decoder.h"

#include "console/console.h"
#include "console/terminal.h"

namespace {

// The next byte, read from the source once the decoder holds none; a
// BYTE_ value when none came.
int nextByte(KeyDecoder& decoder, ByteSource source, void* context, int waitMs) {
    if (decoder.next == decoder.end) {
        const int count =
            source(context, reinterpret_cast<char*>(decoder.bytes), KEY_READ_SIZE, waitMs);
        if (count <= 0) return count == 0 ? BYTE_END : count;
        decoder.next = 0;
        decoder.end = count > KEY_READ_SIZE ? KEY_READ_SIZE : count;
    }
    return decoder.bytes[decoder.next++];
}

// Gives back the byte nextByte has just returned, to be decoded as a key of
// its own.
void keepLastByte(KeyDecoder& decoder) {
    --decoder.next;
}

// The second code for the final byte of ESC [ ... or ESC O ..., given the
// first numeric parameter (the n of ESC [ n ~).
int codeForSequence(int finalByte, int firstParameter) {
    switch (finalByte) {
        case 'A': return KEY_UP;
        case 'B': return KEY_DOWN;
        case 'C': return KEY_RIGHT;
        case 'D': return KEY_LEFT;
        case 'H': return KEY_HOME;
        case 'F': return KEY_END;
        case '~':
            switch (firstParameter) {
                case 1:
                case 7: return KEY_HOME;
                case 2: return KEY_INSERT;
                case 3: return KEY_DELETE;
                case 4:
                case 8: return KEY_END;
                case 5: return KEY_PAGE_UP;
                case 6: return KEY_PAGE_DOWN;
                default: return KEY_UNMAPPED;
            }
        default: return KEY_UNMAPPED;
    }
}

// Consumes the rest of a control sequence after ESC [ or ESC O: parameter bytes
// (0x30-0x3F) and intermediate bytes (0x20-0x2F) up to one final byte
// (0x40-0x7E). A sequence cut short by a pause or a stray byte is dropped
// whole; a stray byte is kept to be decoded as a key of its own.
int readControlSequence(KeyDecoder& decoder, ByteSource source, void* context) {
    int firstParameter = 0;
    bool inFirstParameter = true;
    for (;;) {
        const int b = nextByte(decoder, source, context, ESCAPE_WAIT_MS);
        if (b < 0) return KEY_UNMAPPED;
        if (b >= '0' && b <= '9' && inFirstParameter) {
            // Every key the table knows has a one-digit parameter; the cap
            // only keeps a flood of digits from overflowing the int, and any
            // value past it maps to no key all the same.
            if (firstParameter < 1000) firstParameter = firstParameter * 10 + (b - '0');
        } else if (b >= 0x20 && b <= 0x3F) {
            inFirstParameter = false;
        } else if (b >= 0x40 && b <= 0x7E) {
            return codeForSequence(b, firstParameter);
        } else {
            keepLastByte(decoder);
            return KEY_UNMAPPED;
        }
    }
}

// Decodes what follows an ESC byte.
int decodeEscape(KeyDecoder& decoder, ByteSource source, void* context) {
    const int next = nextByte(decoder, source, context, ESCAPE_WAIT_MS);
    if (next == '[' || next == 'O') {
        decoder.pendingCode = readControlSequence(decoder, source, context);
        return KEY_PREFIX;
    }
    // A lone Esc; a byte that came right after it is a key of its own.
    if (next >= 0) keepLastByte(decoder);
    return KEY_ESC;
}

}  // namespace

int decodeKey(KeyDecoder& decoder, ByteSource source, void* context) {
    if (decoder.pendingCode != NOTHING_PENDING) {
        const int code = decoder.pendingCode;
        decoder.pendingCode = NOTHING_PENDING;
        return code;
    }
    const int b = nextByte(decoder, source, context, WAIT_FOREVER);
    if (b == BYTE_REDRAW) return KEY_REDRAW;
    if (b < 0) return INPUT_ENDED;
    if (b == KEY_ESC) return decodeEscape(decoder, source, context);
    if (b == '\r' || b == '\n') return KEY_ENTER;
    // A raw prefix byte opens a pair of its own, so it never swallows the
    // next key as its second code.
    if (b == KEY_PREFIX || b == KEY_NULL_PREFIX) decoder.pendingCode = KEY_UNMAPPED;
    return b;
}

std::string takeUndecodedBytes(KeyDecoder& decoder) {
    std::string bytes(reinterpret_cast<const char*>(decoder.bytes) + decoder.next,
                      static_cast<std::size_t>(decoder.end - decoder.next));
    decoder.next = 0;
    decoder.end = 0;
    return bytes;
}
