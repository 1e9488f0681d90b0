#include "support/scripted_terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <iostream>
#include <stdexcept>
#include <utility>

#include "console/console.h"

namespace {

// Captures output and keeps what each flush sends, the points where a real
// terminal would receive a write.
struct WriteRecorder : std::stringbuf {
    std::vector<std::string> writes;
    std::size_t sent = 0;  // of the bytes captured, those flushed
    int sync() override {
        const auto captured = static_cast<std::size_t>(pptr() - pbase());
        if (captured > sent) writes.emplace_back(pbase() + sent, pbase() + captured);
        sent = captured;
        return 0;
    }
    bool allSent() const { return static_cast<std::size_t>(pptr() - pbase()) == sent; }
};

// Bytes that arrive together, or a window change to the size given.
struct Burst {
    std::string bytes;
    bool waiting = false;  // already there when the program reads: a timed read gets it
    bool redraw = false;   // the read reports a redraw
    int rows = -1;         // of a redraw: the new size (-1: as it was)
    int columns = -1;
};

struct Script {
    ScriptedInput input = ScriptedInput::TERMINAL;
    std::deque<Burst> bursts;
    bool answersOwed = false;
    WriteRecorder written;
    std::vector<int> pauses;
    int waitsWithUnsentOutput = 0;
    std::vector<int> writesBeforeWaits;
    std::size_t writesAtLastWait = 0;
    int rows = 0;
    int columns = 0;
    std::streambuf* savedIn = nullptr;
    std::streambuf* savedOut = nullptr;
};

// The one live script; the seam below and the instance's calls reach it here.
Script* script = nullptr;

// A console call outside any script is the test's own mistake: it fails the
// test there, rather than reading through a null pointer.
Script& live() {
    if (script == nullptr) {
        ADD_FAILURE() << "a console call with no ScriptedTerminal alive";
        throw ScriptEnded{-1};
    }
    return *script;
}

}  // namespace

ScriptedTerminal::ScriptedTerminal(int rows, int columns, ScriptedInput input) {
    if (script != nullptr) {
        ADD_FAILURE() << "a second ScriptedTerminal while one is already alive";
        throw std::logic_error("a ScriptedTerminal is already alive");
    }
    script = new Script;
    script->input = input;
    script->rows = rows;
    script->columns = columns;
    script->savedIn = std::cin.rdbuf();
    script->savedOut = std::cout.rdbuf(&script->written);
    std::cout.clear();
    consoleStart();
}

ScriptedTerminal::~ScriptedTerminal() {
    std::cin.rdbuf(script->savedIn);
    std::cout.rdbuf(script->savedOut);
    std::cin.clear();
    std::cout.clear();
    delete script;
    script = nullptr;
}

namespace {

// The bytes a terminal sends for the key whose second code is `code`.
std::string sequenceFor(int code) {
    switch (code) {
        case KEY_UP: return "\x1b[A";
        case KEY_DOWN: return "\x1b[B";
        case KEY_RIGHT: return "\x1b[C";
        case KEY_LEFT: return "\x1b[D";
        case KEY_HOME: return "\x1b[H";
        case KEY_END: return "\x1b[F";
        case KEY_PAGE_UP: return "\x1b[5~";
        case KEY_PAGE_DOWN: return "\x1b[6~";
        case KEY_INSERT: return "\x1b[2~";
        case KEY_DELETE: return "\x1b[3~";
        case KEY_UNMAPPED: return "\x1b[15~";  // F5
        default:
            ADD_FAILURE() << "no terminal sends a key with the second code " << code;
            return "";
    }
}

// The bytes of the key that starts at codes[at], and where the next begins.
std::string keyBytes(const std::vector<int>& codes, std::size_t& at, bool consoleCodes) {
    const int code = codes[at++];
    if (!isKeyPrefix(code)) return std::string(1, static_cast<char>(code));
    if (at == codes.size()) {
        ADD_FAILURE() << "a prefix without its second code";
        return "";
    }
    const int second = codes[at++];
    if (consoleCodes) return {static_cast<char>(code), static_cast<char>(second)};
    return sequenceFor(second);
}

}  // namespace

void ScriptedTerminal::keys(const std::vector<int>& codes) {
    for (std::size_t at = 0; at < codes.size();) {
        if (codes[at] == KEY_REDRAW) {
            ++at;
            script->bursts.push_back({"", false, true});
            continue;
        }
        const bool consoleCodes = script->input == ScriptedInput::CONSOLE_CODES;
        script->bursts.push_back({keyBytes(codes, at, consoleCodes)});
    }
}

void ScriptedTerminal::bytes(const std::string& waiting) {
    script->bursts.push_back({waiting, true});
}

void ScriptedTerminal::resize(int rows, int columns) {
    script->bursts.push_back({"", false, true, rows, columns});
}

void ScriptedTerminal::type(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t lineEnd = text.find('\n', at);
        const std::size_t end = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
        std::string line = text.substr(at, end - at);
        if (line.back() == '\n') line.back() = '\r';  // Enter, as a terminal sends it
        script->bursts.push_back({line});
        at = end;
    }
}

std::string ScriptedTerminal::output() const {
    return script->written.str();
}

std::string ScriptedTerminal::takeOutput() {
    std::string text = script->written.str();
    script->written.str("");
    script->written.sent = 0;
    return text;
}

const std::vector<std::string>& ScriptedTerminal::writes() const {
    return script->written.writes;
}

int ScriptedTerminal::waitsWithUnsentOutput() const {
    return script->waitsWithUnsentOutput;
}

const std::vector<int>& ScriptedTerminal::writesBeforeWaits() const {
    return script->writesBeforeWaits;
}

const std::vector<int>& ScriptedTerminal::pauses() const {
    return script->pauses;
}

std::size_t ScriptedTerminal::keysLeft() const {
    return script->bursts.size();
}

std::string ScriptedTerminal::typedLeft() const {
    std::string left;
    for (const Burst& burst : script->bursts) left += burst.bytes;
    return left;
}

bool ScriptedTerminal::answersOwed() const {
    return script->answersOwed;
}

std::vector<int> upKey() {
    return {KEY_PREFIX, KEY_UP};
}
std::vector<int> downKey() {
    return {KEY_PREFIX, KEY_DOWN};
}
std::vector<int> leftKey() {
    return {KEY_PREFIX, KEY_LEFT};
}
std::vector<int> rightKey() {
    return {KEY_PREFIX, KEY_RIGHT};
}

std::vector<int> join(const std::vector<std::vector<int>>& keys) {
    std::vector<int> all;
    for (const auto& key : keys) all.insert(all.end(), key.begin(), key.end());
    return all;
}

// ---- The seam, scripted -------------------------------------------------------

namespace {

// The program is about to wait: notes whether all it wrote was sent.
Script& waitBegins() {
    Script& s = live();
    if (!s.written.allSent()) ++s.waitsWithUnsentOutput;
    const std::size_t writes = s.written.writes.size();
    s.writesBeforeWaits.push_back(static_cast<int>(writes - s.writesAtLastWait));
    s.writesAtLastWait = writes;
    return s;
}

}  // namespace

TerminalStarted terminalStart() {
    const ScriptedInput input = live().input;
    return {input == ScriptedInput::CONSOLE_CODES ? TerminalInput::CONSOLE_CODES
                                                  : TerminalInput::TERMINAL,
            input == ScriptedInput::ANSWERING_TERMINAL};
}

namespace {

// A wait without end gets the next burst (and a script that has
// none left ends there); a timed one only a burst that is already waiting.
ByteRead readBurst(Script& s, char* into, int capacity, int waitMs) {
    if (waitMs == WAIT_FOREVER) waitBegins();
    if (s.bursts.empty()) {
        if (waitMs == WAIT_FOREVER) throw ScriptEnded{-1};
        return ByteRead::none(ReadOutcome::TIMED_OUT);
    }
    Burst& burst = s.bursts.front();
    if (waitMs != WAIT_FOREVER && !burst.waiting) return ByteRead::none(ReadOutcome::TIMED_OUT);
    if (burst.redraw) {
        if (burst.rows >= 0) s.rows = burst.rows;
        if (burst.columns >= 0) s.columns = burst.columns;
        s.bursts.pop_front();
        return ByteRead::none(ReadOutcome::REDRAW);
    }
    const std::size_t count = std::min(burst.bytes.size(), static_cast<std::size_t>(capacity));
    burst.bytes.copy(into, count);
    burst.bytes.erase(0, count);
    if (burst.bytes.empty()) s.bursts.pop_front();
    return ByteRead::bytes(static_cast<int>(count));
}

}  // namespace

ByteRead terminalRead(char* into, int capacity, int waitMs) {
    return readBurst(live(), into, capacity, waitMs);
}

void terminalSleep(int milliseconds) {
    waitBegins().pauses.push_back(milliseconds);
}

// What is already waiting in the terminal (bytes()) was typed ahead and goes;
// the keys a script presses at the waits come after, and stay.
void terminalDiscardTyped() {
    Script& s = live();
    while (!s.bursts.empty() && s.bursts.front().waiting && !s.bursts.front().redraw) {
        s.bursts.pop_front();
    }
}

void terminalOwesAnswers(bool owed) {
    if (script != nullptr) script->answersOwed = owed;
}

int terminalRows() {
    return live().rows;
}

int terminalColumns() {
    return live().columns;
}

void terminalEnd(int exitStatus) {
    throw ScriptEnded{exitStatus};
}
