#include "console/input_source.h"

#include <algorithm>
#include <iostream>
#include <streambuf>
#include <string>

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
            const int count = platformRead(chunk, LINE_READ_SIZE, WAIT_FOREVER);
            if (count > 0) {
                hold(std::string(chunk, static_cast<std::size_t>(count)));
                return traits_type::to_int_type(*gptr());
            }
            if (count != BYTE_REDRAW) return traits_type::eof();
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
    InputStream stream;
    KeyDecoder decoder;
    // Typed after a line that a line read took whole: the key reads' first
    // bytes, ahead of the terminal's.
    std::string keysAhead;
};

InputState input;

int readTerminalBytes(void*, char* into, int capacity, int waitMs) {
    if (input.keysAhead.empty()) return platformRead(into, capacity, waitMs);
    const std::size_t count = std::min(input.keysAhead.size(), static_cast<std::size_t>(capacity));
    std::copy(input.keysAhead.begin(), input.keysAhead.begin() + static_cast<std::ptrdiff_t>(count),
              into);
    input.keysAhead.erase(0, count);
    return static_cast<int>(count);
}

// Keys from a pipe or a file: what the stream holds first, then the input.
int readStreamBytes(void*, char* into, int capacity, int waitMs) {
    const int held = input.stream.take(into, capacity);
    return held > 0 ? held : platformRead(into, capacity, waitMs);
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

int readInputKey() {
    const ByteSource source = input.keysFromTerminal ? readTerminalBytes : readStreamBytes;
    const int code = decodeKey(input.decoder, source, nullptr);
    if (code == INPUT_ENDED) terminalInputEnded();
    return code;
}

void handOffToLine() {
    std::string early = takeUndecodedBytes(input.decoder) + input.keysAhead;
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
        const int count = platformRead(more, LINE_READ_SIZE, 0);
        if (count <= 0) break;
        early.append(more, static_cast<std::size_t>(count));
    }
    input.stream.hold(input.stream.unread() + asLineModeBytes(early));
}

void handBackToKeys() {
    if (!input.keysFromTerminal) return;  // keys and lines share the stream
    input.keysAhead = input.stream.takeLaterLines() + input.keysAhead;
}
