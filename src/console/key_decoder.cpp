#include "console/key_decoder.h"

#include "console/key_codes.h"

namespace {

constexpr int BEL = 0x07;

DecoderStep more() {
    return {};
}

// A key is whole: the decoder is between keys again.
DecoderStep key(KeyDecoder& decoder, int code, int second = NO_SECOND_CODE, bool taken = true) {
    decoder.state = DecoderState::GROUND;
    return {StepKind::KEY, taken, code, second};
}

// What came before `byte` is over without a key (an answer cut short or
// dropped): the byte begins something of its own.
DecoderStep dropBefore(KeyDecoder& decoder) {
    decoder.state = DecoderState::GROUND;
    DecoderStep step;
    step.taken = false;
    return step;
}

bool isParameterOrIntermediate(int b) {
    return b >= 0x20 && b <= 0x3F;
}

bool isFinal(int b) {
    return b >= 0x40 && b <= 0x7E;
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

void beginSequence(KeyDecoder& decoder, DecoderState state) {
    decoder.state = state;
    decoder.parameter = 0;
    decoder.inFirstParameter = true;
    decoder.sequenceBytes = 0;
}

// A byte of a control sequence after ESC [ or ESC O: parameter bytes
// (0x30-0x3F) and intermediate bytes (0x20-0x2F) up to one final byte
// (0x40-0x7E). A sequence cut short by a stray byte is dropped whole, and the
// stray byte is a key of its own.
DecoderStep sequenceByte(KeyDecoder& decoder, int b) {
    if (b >= '0' && b <= '9' && decoder.inFirstParameter) {
        // Every key the table knows has a one-digit parameter; the cap only
        // keeps a flood of digits from overflowing the int, and any value
        // past it maps to no key all the same.
        if (decoder.parameter < 1000) decoder.parameter = decoder.parameter * 10 + (b - '0');
        return more();
    }
    if (isParameterOrIntermediate(b)) {
        decoder.inFirstParameter = false;
        return more();
    }
    if (isFinal(b)) return key(decoder, KEY_PREFIX, codeForSequence(b, decoder.parameter));
    return key(decoder, KEY_PREFIX, KEY_UNMAPPED, false);
}

// No key sends ESC [ ?: what begins so is an answer.
DecoderStep csiByte(KeyDecoder& decoder, int b) {
    if (decoder.sequenceBytes++ == 0 && b == '?') {
        decoder.state = DecoderState::ATTRIBUTES;
        return more();
    }
    return sequenceByte(decoder, b);
}

// ---- The terminal's answers ------------------------------------------------------
// No key sends ESC ] either. An answer is taken in whole whatever pauses
// split it, so none of its bytes can act as a key. A byte no answer holds (a
// control byte, say Enter) cuts it: the answer is dropped and that byte is a
// key again, so a stray ESC ] from the keyboard costs at most the letters
// typed before the next Enter or Esc.

void beginReply(KeyDecoder& decoder, DecoderState state) {
    decoder.state = state;
    decoder.reply = ReplyKind::NONE;
    decoder.replyLength = 0;
}

DecoderStep wholeReply(KeyDecoder& decoder, ReplyKind kind) {
    decoder.state = DecoderState::GROUND;
    decoder.reply = kind;
    return {StepKind::REPLY, true, 0, NO_SECOND_CODE};
}

// A byte of ESC ] text, ended by BEL or ESC backslash.
DecoderStep textByte(KeyDecoder& decoder, int b) {
    if (b == BEL) return wholeReply(decoder, ReplyKind::TEXT);
    if (b == KEY_ESC) {
        decoder.state = DecoderState::OSC_ESCAPE;
    } else if (b >= 0x20 && b <= 0x7E) {
        if (decoder.replyLength < MAX_REPLY_SIZE) {
            decoder.replyText[decoder.replyLength++] = static_cast<char>(b);
        }
    } else {
        return dropBefore(decoder);
    }
    return more();
}

// After an ESC in an answer's text: its end, or else the ESC was a key's,
// the answer is dropped and what the ESC begins decodes.
DecoderStep textEscapeByte(KeyDecoder& decoder, int b) {
    if (b == '\\') return wholeReply(decoder, ReplyKind::TEXT);
    decoder.state = DecoderState::ESCAPE;
    DecoderStep step;
    step.taken = false;
    return step;
}

// A byte of ESC [ ? parameters. Only the device attributes (final c) are
// kept; other answers are dropped whole.
DecoderStep attributesByte(KeyDecoder& decoder, int b) {
    if (isParameterOrIntermediate(b)) return more();
    if (b == 'c') return wholeReply(decoder, ReplyKind::ATTRIBUTES);
    if (isFinal(b)) {
        decoder.state = DecoderState::GROUND;
        return more();
    }
    return dropBefore(decoder);
}

// ---- Between keys ---------------------------------------------------------------

// What follows an ESC: a sequence, an answer, or else a lone Esc, and the
// byte that came right after it is a key of its own.
DecoderStep escapeByte(KeyDecoder& decoder, int b) {
    switch (b) {
        case '[': beginSequence(decoder, DecoderState::CSI); return more();
        case 'O': beginSequence(decoder, DecoderState::SS3); return more();
        case ']': beginReply(decoder, DecoderState::OSC); return more();
        default: return key(decoder, KEY_ESC, NO_SECOND_CODE, false);
    }
}

DecoderStep groundByte(KeyDecoder& decoder, int b) {
    if (b == KEY_ESC) {
        decoder.state = DecoderState::ESCAPE;
        return more();
    }
    if (b == '\r' || b == '\n') return key(decoder, KEY_ENTER);
    if (!isKeyPrefix(b)) return key(decoder, b);
    if (decoder.pairsFromSource) {
        decoder.state = DecoderState::SECOND_CODE;
        decoder.prefix = b;
        return more();
    }
    // A raw prefix byte opens a pair of its own, so it never swallows the
    // next key as its second code.
    return key(decoder, b, KEY_UNMAPPED);
}

}  // namespace

DecoderStep decodeByte(KeyDecoder& decoder, unsigned char byte) {
    const int b = byte;
    switch (decoder.state) {
        case DecoderState::GROUND: return groundByte(decoder, b);
        case DecoderState::ESCAPE: return escapeByte(decoder, b);
        case DecoderState::CSI: return csiByte(decoder, b);
        case DecoderState::SS3: return sequenceByte(decoder, b);
        case DecoderState::OSC: return textByte(decoder, b);
        case DecoderState::OSC_ESCAPE: return textEscapeByte(decoder, b);
        case DecoderState::ATTRIBUTES: return attributesByte(decoder, b);
        case DecoderState::SECOND_CODE: return key(decoder, decoder.prefix, b);
    }
    return groundByte(decoder, b);
}

DecoderStep decodePause(KeyDecoder& decoder) {
    switch (decoder.state) {
        case DecoderState::ESCAPE: return key(decoder, KEY_ESC);
        case DecoderState::CSI:
        case DecoderState::SS3: return key(decoder, KEY_PREFIX, KEY_UNMAPPED);
        case DecoderState::SECOND_CODE: return key(decoder, decoder.prefix, KEY_UNMAPPED);
        default: return more();
    }
}

bool inKeySequence(const KeyDecoder& decoder) {
    switch (decoder.state) {
        case DecoderState::ESCAPE:
        case DecoderState::CSI:
        case DecoderState::SS3:
        case DecoderState::SECOND_CODE: return true;
        default: return false;
    }
}

bool inReply(const KeyDecoder& decoder) {
    switch (decoder.state) {
        case DecoderState::OSC:
        case DecoderState::OSC_ESCAPE:
        case DecoderState::ATTRIBUTES: return true;
        default: return false;
    }
}
