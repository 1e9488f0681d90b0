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
#include "console/line_editor.h"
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

// The stream the line reads take their bytes from (the one place that
// overrides a virtual function: the stream buffer's refill). From a pipe or a
// file it holds the input's bytes in order, those the key reads took ahead in
// front. From a terminal or a console it holds the lines the game's own line
// editor collects, each with its line feed, so that formatted extraction reads
// them as it would the terminal's own lines, and the rest of a line stays
// for the next line read.
struct InputStream : std::streambuf {
    std::string held;                           // the get area's storage
    const ScreenDrawing* lineScreen = nullptr;  // of the line read under way

    int underflow() override;

    // Makes `bytes` the whole unread content.
    void hold(std::string bytes) {
        held = std::move(bytes);
        setg(held.data(), held.data(), held.data() + held.size());
    }

    std::string unread() const { return std::string(gptr(), egptr()); }
    std::string_view ahead(std::size_t count) const {
        return {gptr(), std::min(count, static_cast<std::size_t>(egptr() - gptr()))};
    }
    void skip(int count) { gbump(count); }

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
    // While the background question waits for its answer: when the terminal
    // will have given none, if its attributes answer has not come by then.
    std::optional<std::chrono::steady_clock::time_point> noAnswerAfter;
};

InputState input;

// The game edits the lines typed at a terminal or a console itself; a pipe
// or a file is read as the stream it is.
bool linesEdited() {
    return input.kind != TerminalInput::STREAM;
}

// A terminal's bytes are its own; a console's key read (Windows) gives codes.
bool keysFromTerminal() {
    return input.kind == TerminalInput::TERMINAL;
}

void setRepliesDue(bool due) {
    input.reader.repliesDue = due;
    terminalOwesAnswers(due);
}

// Keys from a pipe or a file: what the stream holds first, then the input.
ByteRead readStreamBytes(char* into, int capacity, int waitMs) {
    const int held = input.stream.take(into, capacity);
    return held > 0 ? ByteRead::bytes(held) : terminalRead(into, capacity, waitMs);
}

ByteSource keySource() {
    return linesEdited() ? terminalRead : readStreamBytes;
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

// The game's own questions may still be answered: their last answer has not
// come, and the time for it is not up. A background answer at any other time
// was typed or pasted, and changes nothing.
bool questionsDue() {
    return input.reader.repliesDue &&
           std::chrono::steady_clock::now() < input.reader.replyWindowEnd;
}

// Acts on the answer the decoder has taken in: true when the screen that
// waits must be drawn again in the palette it changed to.
bool takeReply() {
    const KeyDecoder& decoder = input.reader.decoder;
    if (!questionsDue()) return false;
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

// Waits at most REPLY_WAIT_MS for the answers still due, so that none lands
// at the shell's prompt after the end. Keys typed meanwhile are dropped.
void awaitReplies() {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(REPLY_WAIT_MS);
    while (input.reader.repliesDue) {
        const DecodedKey found = readDecodedKey(input.reader, keySource(), msUntil(deadline));
        if (found.what == Decoded::REPLY) {
            takeReply();
        } else if (found.what != Decoded::KEY) {
            break;  // the time is up, or the input ended
        }
    }
    setRepliesDue(false);  // in, or never coming
}

// ---- The line editor ---------------------------------------------------------------

// Draws the line read's screen again, its prompt with what is typed so far.
void redrawLine(const LineEditor& editor) {
    if (input.stream.lineScreen != nullptr) {
        clearScreen();
        (*input.stream.lineScreen)();
    }
    std::cout << shownLine(editor);
}

// The echo leaves once the bytes that arrived together are all taken, so a
// paste is shown in one write, not a write a byte.
void flushWhenCaughtUp() {
    if (input.reader.next == input.reader.end) std::cout.flush();
}

// Enter as CR LF (a pasted line from another system) is one line end: the
// LF that came with it is no empty line of its own.
void takeLineFeedAfter(const std::string& key) {
    KeyReader& reader = input.reader;
    if (key == "\r" && reader.next < reader.end && reader.bytes[reader.next] == '\n') ++reader.next;
}

// What one decoded key, answer or redraw did to the line: true when the line
// is done.
bool applyToLine(LineEditor& editor, const DecodedKey& found, const std::string& key) {
    switch (found.what) {
        case Decoded::KEY: {
            const LineStep step = editLine(editor, key);
            std::cout << step.echo;
            if (step.redraw) redrawLine(editor);
            if (step.ended) takeLineFeedAfter(key);
            return step.ended;
        }
        case Decoded::REPLY:
            if (takeReply()) redrawLine(editor);  // in the palette it changed to
            return false;
        case Decoded::REDRAW:
            if (noAnswerTimeIsUp()) takeNoAnswer();
            redrawLine(editor);
            return false;
        default: return false;
    }
}

// Collects one line typed at a terminal or a console, echoing it: false when
// the input ended first. Keys typed ahead, in the key reader already, join
// it and are shown as they are taken.
bool editTypedLine(std::string& line) {
    LineEditor editor;
    std::string key;
    for (;;) {
        flushWhenCaughtUp();
        if (noAnswerTimeIsUp() && takeNoAnswer()) redrawLine(editor);
        const DecodedKey found = readDecodedKey(input.reader, keySource(), WAIT_FOREVER, &key);
        if (found.what == Decoded::ENDED) return false;
        if (applyToLine(editor, found, key)) break;
    }
    std::cout.flush();
    line = std::move(editor.text);
    return true;
}

// A stream's next bytes, or a terminal's next edited line. A resize or a
// resume while a stream is read draws the line read's screen again.
int InputStream::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    for (;;) {
        std::string line;
        if (linesEdited()) {
            if (!editTypedLine(line)) return traits_type::eof();
            hold(line + '\n');
            return traits_type::to_int_type(*gptr());
        }
        char chunk[LINE_READ_SIZE];
        const ByteRead read = terminalRead(chunk, LINE_READ_SIZE, WAIT_FOREVER);
        if (read.outcome == ReadOutcome::BYTES && read.count > 0) {
            hold(std::string(chunk, static_cast<std::size_t>(read.count)));
            return traits_type::to_int_type(*gptr());
        }
        if (read.outcome != ReadOutcome::REDRAW) return traits_type::eof();
        redrawLine(LineEditor{});
        std::cout.flush();
    }
}

// From a stream, adds what has already arrived, without waiting.
void takeArrived() {
    if (linesEdited()) return;
    char chunk[LINE_READ_SIZE];
    const ByteRead read = terminalRead(chunk, LINE_READ_SIZE, 0);
    if (read.outcome != ReadOutcome::BYTES || read.count <= 0) return;
    input.stream.hold(input.stream.unread() +
                      std::string(chunk, static_cast<std::size_t>(read.count)));
}

}  // namespace

// ---- The program's input ------------------------------------------------------

void startInput(TerminalInput kind) {
    input.kind = kind;
    input.reader = KeyReader{};
    input.reader.decoder.pairsFromSource = kind == TerminalInput::CONSOLE_CODES;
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
    awaitReplies();
}

void discardTypedKeys() {
    if (input.kind == TerminalInput::STREAM || inReply(input.reader.decoder)) return;
    takeUndecodedBytes(input.reader);
    input.reader.pendingCode.reset();
    const bool pairs = input.reader.decoder.pairsFromSource;
    input.reader.decoder = KeyDecoder{};
    input.reader.decoder.pairsFromSource = pairs;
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
    // A stream's bytes that a key read took ahead go back to its front.
    if (!linesEdited()) input.stream.hold(takeUndecodedBytes(input.reader) + input.stream.unread());
}

void endLineRead() {
    input.stream.lineScreen = nullptr;
}

void takeLineEnd() {
    InputStream& stream = input.stream;
    if (stream.ahead(2).size() < 2) takeArrived();
    const std::string_view next = stream.ahead(2);
    if (next.substr(0, 1) == "\n") {
        stream.skip(1);
    } else if (next == "\r\n") {
        stream.skip(2);
    }
}
