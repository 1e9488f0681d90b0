#include "console/input_source.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <iostream>
#include <optional>
#include <streambuf>
#include <string>

#include "console/colour.h"
#include "console/console.h"
#include "console/key_decoder.h"
#include "console/terminal.h"

namespace {

constexpr int LINE_READ_SIZE = 4096;
constexpr int MAX_WAITING_READS = 16;

// The stream the line reads take their bytes from (the one place that
// overrides a virtual function: the stream buffer's refill, so that bytes the
// key reads took ahead reach a line read through the stream itself). Bytes
// handed over by the key reads sit in front of the next read from the input. A resize or a
// resume during a line read redraws the screen with its prompt and drops the
// half-typed line, which would otherwise be submitted half-invisible.
struct InputStream : std::streambuf {
    std::string held;  // the get area's storage

    int underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        for (;;) {
            char chunk[LINE_READ_SIZE];
            const ByteRead read = platformRead(chunk, LINE_READ_SIZE, WAIT_FOREVER);
            if (read.outcome == ReadOutcome::BYTES && read.count > 0) {
                hold(std::string(chunk, static_cast<std::size_t>(read.count)));
                return traits_type::to_int_type(*gptr());
            }
            if (read.outcome != ReadOutcome::REDRAW) return traits_type::eof();
            platformDiscardTypedLine();
            redrawLineRead();
        }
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
    bool keysFromTerminal = false;
    int (*consoleCode)(int waitMs) = nullptr;  // a console's own key read, when keys come from it
    InputStream stream;
    KeyDecoder decoder;
    // Typed after a line that a line read took whole: the key reads' first
    // bytes, ahead of the terminal's.
    std::string keysAhead;
    // decoder.repliesDue, as a signal handler may read it.
    volatile std::sig_atomic_t answersOwed = 0;
    // While the background question waits for its answer: when the terminal
    // will have given none, if its attributes answer has not come by then.
    std::optional<std::chrono::steady_clock::time_point> noAnswerAfter;
};

InputState input;

void setRepliesDue(bool due) {
    input.decoder.repliesDue = due;
    input.answersOwed = due ? 1 : 0;
}

// Keys from a terminal: what was typed after a line that a line read took
// whole first, then the terminal's own bytes.
ByteRead readTerminalBytes(char* into, int capacity, int waitMs) {
    if (input.keysAhead.empty()) return platformRead(into, capacity, waitMs);
    const std::size_t count = std::min(input.keysAhead.size(), static_cast<std::size_t>(capacity));
    std::copy(input.keysAhead.begin(), input.keysAhead.begin() + static_cast<std::ptrdiff_t>(count),
              into);
    input.keysAhead.erase(0, count);
    return ByteRead::bytes(static_cast<int>(count));
}

// Keys from a pipe or a file: what the stream holds first, then the input.
ByteRead readStreamBytes(char* into, int capacity, int waitMs) {
    const int held = input.stream.take(into, capacity);
    return held > 0 ? ByteRead::bytes(held) : platformRead(into, capacity, waitMs);
}

// Keys from a console's key read, one code a read.
ByteRead readConsoleCodes(char* into, int capacity, int waitMs) {
    if (capacity < 1) return ByteRead::none(ReadOutcome::TIMED_OUT);
    const int code = input.consoleCode(waitMs);
    if (code < 0) return ByteRead::none(ReadOutcome::TIMED_OUT);
    into[0] = static_cast<char>(code);
    return ByteRead::bytes(1);
}

ByteSource keySource() {
    if (input.consoleCode != nullptr) return readConsoleCodes;
    return input.keysFromTerminal ? readTerminalBytes : readStreamBytes;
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
    const TerminalReply& reply = input.decoder.reply;
    if (reply.kind == TerminalReply::ATTRIBUTES) {
        setRepliesDue(false);  // the last answer: nothing more is due
        return takeNoAnswer();
    }
    return reply.kind == TerminalReply::TEXT && takeBackgroundAnswer(reply.text);
}

int msUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits at most REPLY_WAIT_MS for the answers still due, so that none can
// land in a typed line or, after the end, at the shell's prompt. The bytes of
// keys typed meanwhile go to `typed`. True when the palette changed.
bool awaitReplies(std::string& typed) {
    bool changed = false;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(REPLY_WAIT_MS);
    while (input.decoder.repliesDue) {
        const DecodedKey found = decodeKey(input.decoder, keySource(), msUntil(deadline));
        if (found.what == Decoded::KEY) {
            typed += input.decoder.keyBytes;
            input.decoder.pendingCode.reset();  // its bytes went whole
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

}  // namespace

void startInput(bool keysFromTerminal) {
    input.keysFromTerminal = keysFromTerminal;
    input.stream.hold("");
    std::cin.rdbuf(&input.stream);
}

void takeKeysFromConsole(int (*readCode)(int waitMs)) {
    input.consoleCode = readCode;
    input.decoder.pairsFromSource = true;
}

void askTerminalBackground() {
    if (!backgroundWorthAsking()) return;
    std::cout << BACKGROUND_QUESTION << ATTRIBUTES_QUESTION;
    setRepliesDue(true);
    input.decoder.replyWindowEnd =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(REPLY_WINDOW_MS);
    // A console's own key read (Windows) keeps the palette it has always had.
    if (input.consoleCode == nullptr) input.noAnswerAfter = input.decoder.replyWindowEnd;
}

bool terminalAnswersOwed() {
    return input.answersOwed != 0;
}

void settleTerminalReplies() {
    std::string typed;
    awaitReplies(typed);
}

int readInputKey() {
    for (;;) {
        // A terminal that has let the time for an answer pass without one is
        // drawn again in the palette for any background, at the key wait that
        // follows, once a key's second code is delivered (the wait itself is
        // never cut short for it, so a resize is drawn at once).
        if (!input.decoder.pendingCode && noAnswerTimeIsUp() && takeNoAnswer()) {
            return KEY_REDRAW;
        }
        const DecodedKey found = decodeKey(input.decoder, keySource());
        switch (found.what) {
            case Decoded::KEY: return found.code;
            case Decoded::REDRAW:
                if (noAnswerTimeIsUp()) takeNoAnswer();  // drawn in it at once
                return KEY_REDRAW;
            case Decoded::REPLY:
                if (takeReply()) return KEY_REDRAW;  // drawn again, as after a resize
                break;
            case Decoded::TIMED_OUT: break;  // not from a wait without end
            case Decoded::ENDED: terminalInputEnded();
        }
    }
}

void handOffToLine() {
    std::string early;
    if (input.decoder.repliesDue && awaitReplies(early)) redrawLineRead();
    early += takeUndecodedBytes(input.decoder) + input.keysAhead;
    input.keysAhead.clear();
    if (!input.keysFromTerminal) {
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
        const ByteRead read = platformRead(more, LINE_READ_SIZE, 0);
        if (read.outcome != ReadOutcome::BYTES || read.count <= 0) break;
        early.append(more, static_cast<std::size_t>(read.count));
    }
    input.stream.hold(input.stream.unread() + asLineModeBytes(early));
}

void handBackToKeys() {
    if (!input.keysFromTerminal) return;  // keys and lines share the stream
    input.keysAhead = input.stream.takeLaterLines() + input.keysAhead;
}
