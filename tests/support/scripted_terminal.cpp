#include "support/scripted_terminal.h"

#include <deque>
#include <iostream>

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

Script* script = nullptr;

}  // namespace

ScriptedTerminal::ScriptedTerminal(int rows) {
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
    if (script->keys.empty()) throw ScriptEnded{-1};
    const int code = script->keys.front();
    script->keys.pop_front();
    return code;
}

void terminalSleep(int seconds) {
    script->pauses.push_back(seconds);
}

void terminalBeginLine() {}
void terminalEndLine() {}

int terminalRows() {
    return script->rows;
}

void terminalExit(int status) {
    throw ScriptEnded{status};
}

void terminalInputEnded() {
    throw ScriptEnded{-1};
}
