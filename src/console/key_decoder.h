// Turns the bytes a terminal sends into the key codes the screens read, one
// byte at a time: cursor and editing keys as the prefix and a second code.
// The terminal's answers to the game's questions (its background colour, its
// device attributes) come in the same bytes; they are taken out whole, never
// read as keys.
//
// A plain state machine over a fixed buffer: no allocation, no clock and no
// read of its own, so the key reader (input_source.cpp) drives it with the
// terminal's bytes and the pauses between them, and a signal handler can
// drive one of its own to take off an answer still owed.
#pragma once

// How long a key under way (a lone ESC, the rest of a sequence) waits for its
// next byte. Terminals send a sequence in one burst; a person cannot type the
// next key this fast.
constexpr int ESCAPE_WAIT_MS = 25;

// How long a lone ESC waits while the terminal's answers are still due: an
// answer that comes over a slow link may pause right after its ESC. Also the
// longest wait for the answers still due before a line read or the end.
constexpr int REPLY_WAIT_MS = 200;

// How long after the questions their answers may still come: a round trip
// over the slowest link, with room to spare, since only the first seconds
// pay for it. Past it a lone ESC waits ESCAPE_WAIT_MS again, even where the
// answers never come, so Esc is never slow in play.
constexpr int REPLY_WINDOW_MS = 2000;

// The longest answer text kept; a longer one is taken out all the same.
constexpr int MAX_REPLY_SIZE = 64;

enum class DecoderState : unsigned char {
    GROUND,       // between keys
    ESCAPE,       // after an ESC
    CSI,          // after ESC [, in the sequence's parameters
    SS3,          // after ESC O
    OSC,          // in an answer's text: ESC ] ... up to BEL or ESC backslash
    OSC_ESCAPE,   // in an answer's text, after an ESC: its end, or a key
    ATTRIBUTES,   // in the device attributes answer: ESC [ ? ... c
    SECOND_CODE,  // a console's own key read: the second code of its pair
};

enum class ReplyKind : unsigned char { NONE, TEXT, ATTRIBUTES };

struct KeyDecoder {
    DecoderState state = DecoderState::GROUND;
    // The source is a console's own key read, which gives a cursor key as
    // its two codes: a prefix byte is followed by its key's code. Otherwise
    // a raw prefix byte is a pair of its own.
    bool pairsFromSource = false;
    int prefix = 0;     // of SECOND_CODE: the prefix byte that opened the pair
    int parameter = 0;  // of CSI and SS3: the first numeric parameter so far
    bool inFirstParameter = true;
    int sequenceBytes = 0;  // of CSI: the bytes after ESC [ so far
    // The answer taken in whole, or the one under way: its kind and text.
    ReplyKind reply = ReplyKind::NONE;
    char replyText[MAX_REPLY_SIZE] = {};
    int replyLength = 0;
};

// What one byte, or a pause, made of the bytes so far.
enum class StepKind : unsigned char {
    MORE,   // nothing yet: a key or an answer goes on, or an answer was dropped
    KEY,    // a whole key: `code`, and `second` when it is a pair
    REPLY,  // a whole answer: decoder.reply and its text
};

constexpr int NO_SECOND_CODE = -1;

struct DecoderStep {
    StepKind what = StepKind::MORE;
    // False when the byte was not taken: it ended what came before it and
    // begins something of its own, so it is given to the decoder again.
    bool taken = true;
    int code = 0;
    int second = NO_SECOND_CODE;
};

// The step one byte makes.
DecoderStep decodeByte(KeyDecoder& decoder, unsigned char byte);

// The step a pause makes: the next byte did not come within the wait that a
// key under way allows it (or the input ended). A lone ESC is the Esc key; a
// sequence cut short is one key no screen uses. An answer under way is not
// cut by a pause, since an answer over a slow link may be split by one.
DecoderStep decodePause(KeyDecoder& decoder);

// Whether the bytes so far are part of a key still to be completed, for
// which the next byte is waited for only a moment.
bool inKeySequence(const KeyDecoder& decoder);

// Whether the bytes so far are part of one of the terminal's answers.
bool inReply(const KeyDecoder& decoder);
