#include "console/input_source.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>
#include <streambuf>
#include <string>

#include "console/colour.h"
#include "console/console.h"
#include "console/key_decoder.h"
#include "console/terminal.h"

// ---- The key reader ---------------------------------------------------------------

namespace {

// How long the bytes of a key may lag behind its first.
int escapeWait(const KeyReader& reader) {
    const bool answerMayLag =
        reader.repliesDue && std::chrono::steady_clock::now() < reader.replyWindowEnd;
    return answerMayLag ? REPLY_WAIT_MS : ESCAPE_WAIT_MS;
}

// Fills the reader, which holds no bytes, with what one read brings.
ReadOutcome refill(KeyReader& reader, ByteSource source, int waitMs) {
    const ByteRead read = source(reinterpret_cast<char*>(reader.bytes), KEY_READ_SIZE, waitMs);
    if (read.outcome != ReadOutcome::BYTES) return read.outcome;
    if (read.count <= 0) return ReadOutcome::ENDED;
    reader.next = 0;
    reader.end = std::min(read.count, KEY_READ_SIZE);
    return ReadOutcome::BYTES;
}

DecodedKey nothing(ReadOutcome why) {
    switch (why) {
        case ReadOutcome::REDRAW: return {Decoded::REDRAW, 0};
        case ReadOutcome::TIMED_OUT: return {Decoded::TIMED_OUT, 0};
        default: return {Decoded::ENDED, 0};
    }
}

// Keeps the bytes of the key under way in `key`, given the byte just decoded
// and whether an answer was under way before it. An answer's bytes (its ESC
// and introducer too) are no key's, but the ESC that cut one begins a key.
void keepKeyByte(std::string& key, bool wasInReply, const KeyReader& reader,
                 const DecoderStep& step, unsigned char byte) {
    if (wasInReply) {
        if (reader.decoder.state == DecoderState::ESCAPE) key.assign(1, static_cast<char>(KEY_ESC));
        return;
    }
    if (inReply(reader.decoder)) {
        key.clear();
        return;
    }
    if (step.taken) key += static_cast<char>(byte);
}

DecodedKey deliver(KeyReader& reader, const DecoderStep& step, bool keepSecond) {
    if (step.second != NO_SECOND_CODE && keepSecond) reader.pendingCode = step.second;
    return {Decoded::KEY, step.code};
}

}  // namespace

DecodedKey readDecodedKey(KeyReader& reader, ByteSource source, int waitMs, std::string* keyBytes) {
    if (keyBytes != nullptr) keyBytes->clear();
    if (reader.pendingCode) {
        const int code = *reader.pendingCode;
        reader.pendingCode.reset();
        return {Decoded::KEY, code};
    }
    for (;;) {
        if (reader.next == reader.end) {
            const bool keyUnderWay = inKeySequence(reader.decoder);
            const ReadOutcome got =
                refill(reader, source, keyUnderWay ? escapeWait(reader) : waitMs);
            if (got != ReadOutcome::BYTES) {
                // The rest of the key did not come in time: the key is what came.
                if (!keyUnderWay) return nothing(got);
                return deliver(reader, decodePause(reader.decoder), keyBytes == nullptr);
            }
        }
        const unsigned char byte = reader.bytes[reader.next];
        const bool wasInReply = inReply(reader.decoder);
        const DecoderStep step = decodeByte(reader.decoder, byte);
        if (step.taken) ++reader.next;
        if (keyBytes != nullptr) keepKeyByte(*keyBytes, wasInReply, reader, step, byte);
        if (step.what == StepKind::KEY) return deliver(reader, step, keyBytes == nullptr);
        if (step.what == StepKind::REPLY) return {Decoded::REPLY, 0};
    }
}

std::string takeUndecodedBytes(KeyReader& reader) {
    std::string bytes(reinterpret_cast<const char*>(reader.bytes) + reader.next,
                      static_cast<std::size_t>(reader.end - reader.next));
    reader.next = 0;
    reader.end = 0;
    return bytes;
}

// ---- The input stream -------------------------------------------------------------

namespace {

constexpr int LINE_READ_SIZE = 4096;
constexpr int MAX_WAITING_READS = 16;

// The stream the line reads take their bytes from (the one place that
// overrides a virtual function: the stream buffer's refill, so that bytes the
// key reads took ahead reach a line read through the stream itself). Bytes
// handed over by the key reads sit in front of the next read from the input.
// A resize or a resume during a line read redraws the screen with its prompt;
// the seam has dropped the half-typed line, which would otherwise be
// submitted half-invisible.
struct InputStream : std::streambuf {
    std::string held;                           // the get area's storage
    const ScreenDrawing* lineScreen = nullptr;  // of the line read under way

    int underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        for (;;) {
            char chunk[LINE_READ_SIZE];
            const ByteRead read = terminalRead(chunk, LINE_READ_SIZE, WAIT_FOREVER);
            if (read.outcome == ReadOutcome::BYTES && read.count > 0) {
                hold(std::string(chunk, static_cast<std::size_t>(read.count)));
                return traits_type::to_int_type(*gptr());
            }
            if (read.outcome != ReadOutcome::REDRAW) return traits_type::eof();
            redrawLineScreen();
        }
    }

    void redrawLineScreen() const {
        if (lineScreen == nullptr) return;
        clearScreen();
        (*lineScreen)();
        std::cout.flush();
    }

    // Makes `bytes` the whole unread content.
    void hold(std::string bytes) {
        held = std::move(bytes);
        setg(held.data(), held.data(), held.data() + held.size());
    }

    std::string unread() const { return std::string(gptr(), egptr()); }

    // Takes the unread bytes after the end of the line the reading stopped
    // in, leaving that line's rest (its line feed included) unread.
    std::string takeLaterLines() {
        char* later = gptr();
        if (later == eback() || later[-1] != '\n') {
            later = std::find(gptr(), egptr(), '\n');
            if (later == egptr()) return "";
            ++later;
        }
        std::string bytes(later, egptr());
        hold(std::string(gptr(), later));
        return bytes;
    }

    // Moves up to `capacity` unread bytes to `into`; their count.
    int take(char* into, int capacity) {
        const int count = static_cast<int>(std::min<std::ptrdiff_t>(egptr() - gptr(), capacity));
        std::copy(gptr(), gptr() + count, into);
        gbump(count);
        return count;
    }
};

struct InputState {
    TerminalInput kind = TerminalInput::STREAM;
    InputStream stream;
    KeyReader reader;
    // Typed after a line that a line read took whole: the key reads' first
    // bytes, ahead of the terminal's.
    std::string keysAhead;
    // While the background question waits for its answer: when the terminal
    // will have given none, if its attributes answer has not come by then.
    std::optional<std::chrono::steady_clock::time_point> noAnswerAfter;
};

InputState input;

// Keys and lines come from the terminal in its two modes, each byte once.
bool keysFromTerminal() {
    return input.kind == TerminalInput::TERMINAL;
}

void setRepliesDue(bool due) {
    input.reader.repliesDue = due;
    terminalOwesAnswers(due);
}

// Keys from a terminal: what was typed after a line that a line read took
// whole first, then the terminal's own bytes.
ByteRead readTerminalBytes(char* into, int capacity, int waitMs) {
    if (input.keysAhead.empty()) return terminalRead(into, capacity, waitMs);
    const std::size_t count = std::min(input.keysAhead.size(), static_cast<std::size_t>(capacity));
    std::copy(input.keysAhead.begin(), input.keysAhead.begin() + static_cast<std::ptrdiff_t>(count),
              into);
    input.keysAhead.erase(0, count);
    return ByteRead::bytes(static_cast<int>(count));
}

// Keys from a pipe or a file: what the stream holds first, then the input.
ByteRead readStreamBytes(char* into, int capacity, int waitMs) {
    const int held = input.stream.take(into, capacity);
    return held > 0 ? ByteRead::bytes(held) : terminalRead(into, capacity, waitMs);
}

// A console's key codes come from its key read alone; its lines, from its
// own line editing, never pass through the keys.
ByteSource keySource() {
    switch (input.kind) {
        case TerminalInput::TERMINAL: return readTerminalBytes;
        case TerminalInput::CONSOLE_CODES: return terminalRead;
        case TerminalInput::STREAM: return readStreamBytes;
    }
    return readStreamBytes;
}

// ---- The terminal's answers -----------------------------------------------------

// The terminal has given no background answer: its attributes answer came
// without one before it, or the time for one is up. True when the palette
// changed.
bool takeNoAnswer() {
    if (!input.noAnswerAfter) return false;
    input.noAnswerAfter.reset();
    return takeNoBackgroundAnswer();
}

bool noAnswerTimeIsUp() {
    return input.noAnswerAfter && std::chrono::steady_clock::now() >= *input.noAnswerAfter;
}

// Acts on the answer the decoder has taken in: true when the screen that
// waits must be drawn again in the palette it changed to.
bool takeReply() {
    const KeyDecoder& decoder = input.reader.decoder;
    if (decoder.reply == ReplyKind::ATTRIBUTES) {
        setRepliesDue(false);  // the last answer: nothing more is due
        return takeNoAnswer();
    }
    return decoder.reply == ReplyKind::TEXT &&
           takeBackgroundAnswer(
               std::string_view(decoder.replyText, static_cast<std::size_t>(decoder.replyLength)));
}

int msUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits at most REPLY_WAIT_MS for the answers still due, so that none can
// land in a typed line or, after the end, at the shell's prompt. The bytes of
// keys typed meanwhile go to `typed`, whole. True when the palette changed.
bool awaitReplies(std::string& typed) {
    bool changed = false;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(REPLY_WAIT_MS);
    std::string key;
    while (input.reader.repliesDue) {
        const DecodedKey found = readDecodedKey(input.reader, keySource(), msUntil(deadline), &key);
        if (found.what == Decoded::KEY) {
            typed += key;
        } else if (found.what == Decoded::REPLY) {
            changed = takeReply() || changed;
        } else {
            break;  // the time is up, or the input ended
        }
    }
    setRepliesDue(false);  // in, or never coming
    return changed;
}

// Line mode turns CR into a line feed as it arrives; bytes that arrived in
// key mode get the same.
std::string asLineModeBytes(std::string bytes) {
    for (char& c : bytes) {
        if (c == '\r') c = '\n';
    }
    return bytes;
}

// ---- Keys to lines and back -------------------------------------------------------

void handOffToLine() {
    std::string early;
    if (input.reader.repliesDue && awaitReplies(early)) input.stream.redrawLineScreen();
    early += takeUndecodedBytes(input.reader) + input.keysAhead;
    input.keysAhead.clear();
    if (!keysFromTerminal()) {
        // Read from the stream's front, so they go back to its front.
        input.stream.hold(early + input.stream.unread());
        return;
    }
    // Typed after what the stream holds. Bytes still waiting in the terminal
    // are taken now: line mode would end a line at one of them, and a NUL
    // there would read as the end of the input. A few reads at most, so a
    // flood of input cannot hold the prompt back.
    char more[LINE_READ_SIZE];
    for (int round = 0; round < MAX_WAITING_READS; ++round) {
        const ByteRead read = terminalRead(more, LINE_READ_SIZE, 0);
        if (read.outcome != ReadOutcome::BYTES || read.count <= 0) break;
        early.append(more, static_cast<std::size_t>(read.count));
    }
    input.stream.hold(input.stream.unread() + asLineModeBytes(early));
}

void handBackToKeys() {
    if (!keysFromTerminal()) return;  // the lines' bytes never pass through the keys
    input.keysAhead = input.stream.takeLaterLines() + input.keysAhead;
}

}  // namespace

// ---- The program's input ------------------------------------------------------

void startInput(TerminalInput kind) {
    input.kind = kind;
    input.reader = KeyReader{};
    input.reader.decoder.pairsFromSource = kind == TerminalInput::CONSOLE_CODES;
    input.keysAhead.clear();
    input.stream.lineScreen = nullptr;
    input.stream.hold("");
    std::cin.rdbuf(&input.stream);
    std::cin.clear();
    setRepliesDue(false);
    input.noAnswerAfter.reset();
}

void askTerminalBackground() {
    if (!backgroundWorthAsking()) return;
    std::cout << BACKGROUND_QUESTION << ATTRIBUTES_QUESTION;
    setRepliesDue(true);
    input.reader.replyWindowEnd =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(REPLY_WINDOW_MS);
    // A console's own key read (Windows) keeps the palette it has always had.
    if (keysFromTerminal()) input.noAnswerAfter = input.reader.replyWindowEnd;
}

void settleTerminalReplies() {
    std::string typed;
    awaitReplies(typed);
}

void discardTypedKeys() {
    if (input.kind == TerminalInput::STREAM || inReply(input.reader.decoder)) return;
    takeUndecodedBytes(input.reader);
    input.reader.pendingCode.reset();
    const bool pairs = input.reader.decoder.pairsFromSource;
    input.reader.decoder = KeyDecoder{};
    input.reader.decoder.pairsFromSource = pairs;
    input.keysAhead.clear();
    terminalDiscardTyped();
}

int readInputKey() {
    for (;;) {
        // A terminal that has let the time for an answer pass without one is
        // drawn again in the palette for any background, at the key wait that
        // follows, once a key's second code is delivered (the wait itself is
        // never cut short for it, so a resize is drawn at once).
        if (!input.reader.pendingCode && noAnswerTimeIsUp() && takeNoAnswer()) {
            return KEY_REDRAW;
        }
        const DecodedKey found = readDecodedKey(input.reader, keySource());
        switch (found.what) {
            case Decoded::KEY: return found.code;
            case Decoded::REDRAW:
                if (noAnswerTimeIsUp()) takeNoAnswer();  // drawn in it at once
                return KEY_REDRAW;
            case Decoded::REPLY:
                if (takeReply()) return KEY_REDRAW;  // drawn again, as after a resize
                break;
            case Decoded::TIMED_OUT: break;  // not from a wait without end
            case Decoded::ENDED: consoleExit(1);
        }
    }
}

void beginLineRead(const ScreenDrawing& screen) {
    input.stream.lineScreen = &screen;
    handOffToLine();
    terminalLineMode(true);
}

void endLineRead() {
    handBackToKeys();
    terminalLineMode(false);
    input.stream.lineScreen = nullptr;
}
