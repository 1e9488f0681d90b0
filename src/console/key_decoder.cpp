#include "console/key_decoder.h"

#include <chrono>

#include "console/console.h"

namespace {

constexpr int BEL = 0x07;

// One byte, or why there is none.
struct NextByte {
    ReadOutcome outcome;
    int value;
    bool got() const { return outcome == ReadOutcome::BYTES; }
};

// The next byte, read from the source once the decoder holds none.
NextByte nextByte(KeyDecoder& decoder, ByteSource source, int waitMs) {
    if (decoder.next == decoder.end) {
        const ByteRead read = source(reinterpret_cast<char*>(decoder.bytes), KEY_READ_SIZE, waitMs);
        if (read.outcome != ReadOutcome::BYTES) return {read.outcome, 0};
        if (read.count <= 0) return {ReadOutcome::ENDED, 0};
        decoder.next = 0;
        decoder.end = read.count > KEY_READ_SIZE ? KEY_READ_SIZE : read.count;
    }
    const int value = decoder.bytes[decoder.next++];
    decoder.keyBytes += static_cast<char>(value);
    return {ReadOutcome::BYTES, value};
}

// Gives back the byte nextByte has just returned, to be decoded as a key of
// its own.
void keepLastByte(KeyDecoder& decoder) {
    --decoder.next;
    decoder.keyBytes.pop_back();
}

// How long the bytes of a sequence may lag behind its ESC.
int escapeWait(const KeyDecoder& decoder) {
    const bool answerMayLag =
        decoder.repliesDue && std::chrono::steady_clock::now() < decoder.replyWindowEnd;
    return answerMayLag ? REPLY_WAIT_MS : ESCAPE_WAIT_MS;
}

DecodedKey key(int code) {
    return {Decoded::KEY, code};
}

DecodedKey nothing(ReadOutcome why) {
    switch (why) {
        case ReadOutcome::REDRAW: return {Decoded::REDRAW, 0};
        case ReadOutcome::TIMED_OUT: return {Decoded::TIMED_OUT, 0};
        default: return {Decoded::ENDED, 0};
    }
}

// ---- Keys ---------------------------------------------------------------------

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
int readControlSequence(KeyDecoder& decoder, ByteSource source) {
    int firstParameter = 0;
    bool inFirstParameter = true;
    for (;;) {
        const NextByte b = nextByte(decoder, source, escapeWait(decoder));
        if (!b.got()) return KEY_UNMAPPED;
        if (b.value >= '0' && b.value <= '9' && inFirstParameter) {
            // Every key the table knows has a one-digit parameter; the cap
            // only keeps a flood of digits from overflowing the int, and any
            // value past it maps to no key all the same.
            if (firstParameter < 1000) firstParameter = firstParameter * 10 + (b.value - '0');
        } else if (b.value >= 0x20 && b.value <= 0x3F) {
            inFirstParameter = false;
        } else if (b.value >= 0x40 && b.value <= 0x7E) {
            return codeForSequence(b.value, firstParameter);
        } else {
            keepLastByte(decoder);
            return KEY_UNMAPPED;
        }
    }
}

// ---- The terminal's answers ------------------------------------------------------
// No key sends ESC ] or ESC [ ?: what begins so is an answer. It is taken in
// whole whatever pauses split it, so none of its bytes can act as a key. A
// byte no answer holds (a control byte, say Enter) cuts it: the answer is
// dropped and that byte is a key again, so a stray ESC ] from the keyboard
// costs at most the letters typed before the next Enter or Esc.

void beginReply(KeyDecoder& decoder, TerminalReply::Kind kind) {
    decoder.replyUnderWay = kind;
    decoder.replyEscape = false;
    decoder.reply = TerminalReply{};
}

DecodedKey wholeReply(KeyDecoder& decoder, TerminalReply::Kind kind) {
    decoder.replyUnderWay = TerminalReply::NONE;
    decoder.reply.kind = kind;
    return {Decoded::REPLY, 0};
}

// Drops the answer under way; the byte that cut it is decoded next.
void cutReply(KeyDecoder& decoder) {
    decoder.replyUnderWay = TerminalReply::NONE;
    keepLastByte(decoder);
}

std::optional<DecodedKey> decodeEscape(KeyDecoder& decoder, ByteSource source);

// One byte of ESC ] text, ended by BEL or ESC \; the answer once whole. An
// ESC followed by anything else is a key again, and what it begins decodes.
std::optional<DecodedKey> takeTextByte(KeyDecoder& decoder, ByteSource source, int b) {
    if (decoder.replyEscape) {
        decoder.replyEscape = false;
        if (b == '\\') return wholeReply(decoder, TerminalReply::TEXT);
        cutReply(decoder);
        decoder.keyBytes.assign(1, static_cast<char>(KEY_ESC));  // the key begins at the ESC
        return decodeEscape(decoder, source);
    }
    if (b == BEL) return wholeReply(decoder, TerminalReply::TEXT);
    if (b == KEY_ESC) {
        decoder.replyEscape = true;
    } else if (b >= 0x20 && b <= 0x7E) {
        if (decoder.reply.text.size() < MAX_REPLY_SIZE) decoder.reply.text += static_cast<char>(b);
    } else {
        cutReply(decoder);
    }
    return std::nullopt;
}

// One byte of ESC [ ? parameters; the answer once its final byte is in. Only
// the device attributes (final c) are kept; other answers are dropped whole.
std::optional<DecodedKey> takeAttributeByte(KeyDecoder& decoder, int b) {
    if (b >= 0x20 && b <= 0x3F) return std::nullopt;
    if (b >= 0x40 && b <= 0x7E) {
        if (b == 'c') return wholeReply(decoder, TerminalReply::ATTRIBUTES);
        decoder.replyUnderWay = TerminalReply::NONE;
        return std::nullopt;
    }
    cutReply(decoder);
    return std::nullopt;
}

// Takes in the answer under way while it lasts: what to return (the whole
// answer, or why the wait ended), or nothing once it is over or cut.
std::optional<DecodedKey> continueReply(KeyDecoder& decoder, ByteSource source, int waitMs) {
    while (decoder.replyUnderWay != TerminalReply::NONE) {
        const NextByte b = nextByte(decoder, source, waitMs);
        if (!b.got()) return nothing(b.outcome);
        const std::optional<DecodedKey> done = decoder.replyUnderWay == TerminalReply::TEXT
                                                   ? takeTextByte(decoder, source, b.value)
                                                   : takeAttributeByte(decoder, b.value);
        if (done) return done;
    }
    return std::nullopt;
}

// ---- Escape ---------------------------------------------------------------------

// Decodes what follows an ESC byte: a key, or nothing when an answer of the
// terminal begins.
std::optional<DecodedKey> decodeEscape(KeyDecoder& decoder, ByteSource source) {
    const NextByte next = nextByte(decoder, source, escapeWait(decoder));
    if (next.got() && next.value == ']') {
        beginReply(decoder, TerminalReply::TEXT);
        return std::nullopt;
    }
    if (next.got() && next.value == '[') {
        const NextByte first = nextByte(decoder, source, escapeWait(decoder));
        if (first.got() && first.value == '?') {
            beginReply(decoder, TerminalReply::ATTRIBUTES);
            return std::nullopt;
        }
        if (first.got()) keepLastByte(decoder);
        decoder.pendingCode = first.got() ? readControlSequence(decoder, source) : KEY_UNMAPPED;
        return key(KEY_PREFIX);
    }
    if (next.got() && next.value == 'O') {
        decoder.pendingCode = readControlSequence(decoder, source);
        return key(KEY_PREFIX);
    }
    // A lone Esc; a byte that came right after it is a key of its own.
    if (next.got()) keepLastByte(decoder);
    return key(KEY_ESC);
}

// The key that begins with byte `b`, or nothing when an answer begins.
std::optional<DecodedKey> decodeByte(KeyDecoder& decoder, ByteSource source, int b) {
    if (b == KEY_ESC) return decodeEscape(decoder, source);
    if (b == '\r' || b == '\n') return key(KEY_ENTER);
    if (b != KEY_PREFIX && b != KEY_NULL_PREFIX) return key(b);
    if (decoder.pairsFromSource) {
        const NextByte code = nextByte(decoder, source, WAIT_FOREVER);
        decoder.pendingCode = code.got() ? code.value : KEY_UNMAPPED;
        return key(b);
    }
    // A raw prefix byte opens a pair of its own, so it never swallows the
    // next key as its second code.
    decoder.pendingCode = KEY_UNMAPPED;
    return key(b);
}

}  // namespace

DecodedKey decodeKey(KeyDecoder& decoder, ByteSource source, int waitMs) {
    decoder.keyBytes.clear();
    if (decoder.pendingCode) {
        const int code = *decoder.pendingCode;
        decoder.pendingCode.reset();
        return key(code);
    }
    for (;;) {
        // An answer's end, or the key that cut it (whose bytes it keeps).
        if (std::optional<DecodedKey> found = continueReply(decoder, source, waitMs)) {
            if (found->what != Decoded::KEY) decoder.keyBytes.clear();
            return *found;
        }
        decoder.keyBytes.clear();
        const NextByte b = nextByte(decoder, source, waitMs);
        if (!b.got()) return nothing(b.outcome);
        if (std::optional<DecodedKey> found = decodeByte(decoder, source, b.value)) {
            return *found;
        }
    }
}

std::string takeUndecodedBytes(KeyDecoder& decoder) {
    std::string bytes(reinterpret_cast<const char*>(decoder.bytes) + decoder.next,
                      static_cast<std::size_t>(decoder.end - decoder.next));
    decoder.next = 0;
    decoder.end = 0;
    return bytes;
}
