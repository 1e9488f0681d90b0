#include "support/scripted_terminal.h"

#include <gtest/gtest.h>

#include <deque>
#include <iostream>
#include <stdexcept>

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

// A queued key code, or a window change to the size given.
struct ScriptedKey {
    int code;
    int rows = 0;
    int columns = 0;
    bool resize = false;
};

struct Script {
    std::deque<ScriptedKey> keys;
    std::stringbuf typed;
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

ScriptedTerminal::ScriptedTerminal(int rows, int columns) {
    if (script != nullptr) {
        ADD_FAILURE() << "a second ScriptedTerminal while one is already alive";
        throw std::logic_error("a ScriptedTerminal is already alive");
    }
    script = new Script;
    script->rows = rows;
    script->columns = columns;
    script->savedIn = std::cin.rdbuf(&script->typed);
    script->savedOut = std::cout.rdbuf(&script->written);
    std::cin.clear();
    std::cout.clear();
}

ScriptedTerminal::~ScriptedTerminal() {
    std::cin.rdbuf(script->savedIn);
    std::cout.rdbuf(script->savedOut);
    std::cin.clear();
    std::cout.clear();
    delete script;
    script = nullptr;
}

void ScriptedTerminal::keys(const std::vector<int>& codes) {
    for (int code : codes) script->keys.push_back({code});
}

void ScriptedTerminal::resize(int rows, int columns) {
    script->keys.push_back({KEY_REDRAW, rows, columns, true});
}

void ScriptedTerminal::type(const std::string& text) {
    // Append behind whatever is still unread.
    std::string rest(std::istreambuf_iterator<char>(&script->typed), {});
    script->typed.str(rest + text);
    std::cin.clear();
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
    return script->keys.size();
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

void terminalStart() {}

int terminalReadKey() {
    Script& s = waitBegins();
    if (s.keys.empty()) throw ScriptEnded{-1};
    const ScriptedKey key = s.keys.front();
    s.keys.pop_front();
    if (key.resize) {
        s.rows = key.rows;
        s.columns = key.columns;
    }
    return key.code;
}

void terminalSleep(int milliseconds) {
    waitBegins().pauses.push_back(milliseconds);
}

// A line read outside a script would read the test program's own input.
void terminalBeginLine() {
    waitBegins();
}
void terminalEndLine() {}

int terminalRows() {
    return live().rows;
}

int terminalColumns() {
    return live().columns;
}

void terminalExit(int exitStatus) {
    throw ScriptEnded{exitStatus};
}

void terminalInputEnded() {
    throw ScriptEnded{-1};
}
