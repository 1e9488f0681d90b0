#include "support/scripted_terminal.h"

#include <gtest/gtest.h>

#include <deque>
#include <iostream>
#include <stdexcept>

#include "console/console.h"
#include "console/terminal.h"

namespace {

// Captures output and counts flushes, the points where a real terminal
// would receive a write.
struct CountingBuffer : std::stringbuf {
    int flushes = 0;
    int sync() override {
        ++flushes;
        return 0;
    }
};

struct Script {
    std::deque<int> keys;
    std::stringbuf typed;
    CountingBuffer written;
    std::vector<int> pauses;
    int rows = 0;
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

ScriptedTerminal::ScriptedTerminal(int rows) {
    if (script != nullptr) {
        ADD_FAILURE() << "a second ScriptedTerminal while one is already alive";
        throw std::logic_error("a ScriptedTerminal is already alive");
    }
    script = new Script;
    script->rows = rows;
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
    script->keys.insert(script->keys.end(), codes.begin(), codes.end());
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
    return text;
}

int ScriptedTerminal::flushes() const {
    return script->written.flushes;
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

// ---- The seam, scripted -------------------------------------------------------

void terminalStart() {}

int terminalReadKey() {
    Script& s = live();
    if (s.keys.empty()) throw ScriptEnded{-1};
    const int code = s.keys.front();
    s.keys.pop_front();
    return code;
}

void terminalSleep(int seconds) {
    live().pauses.push_back(seconds);
}

// A line read outside a script would read the test program's own input.
void terminalBeginLine() {
    live();
}
void terminalEndLine() {}

int terminalRows() {
    return live().rows;
}

void terminalExit(int exitStatus) {
    throw ScriptEnded{exitStatus};
}

void terminalInputEnded() {
    throw ScriptEnded{-1};
}
