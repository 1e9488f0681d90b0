// A scripted terminal, linked into the tests in place of the platform's:
// keys come from a queue, typed lines from a string, pauses return at once
// and every byte written is captured.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "console/terminal.h"  // KEY_REDRAW, for scripts

// Thrown when the program would read a key or a line that the script lacks,
// or ends the process.
struct ScriptEnded {
    int status;  // the exit status asked for, or -1 when the script ran dry
};

// Prepares a fresh script: no keys, no typed text, nothing captured, a
// terminal of `rows` rows and `columns` columns (0: unknown). Restores std::cin
// and std::cout when it goes out of scope.
struct ScriptedTerminal {
    explicit ScriptedTerminal(int rows = 0, int columns = 0);
    ~ScriptedTerminal();
    ScriptedTerminal(const ScriptedTerminal&) = delete;
    ScriptedTerminal& operator=(const ScriptedTerminal&) = delete;

    // Queues key codes; a cursor key is the prefix and its code.
    void keys(const std::vector<int>& codes);
    // Queues a window change: when the program reads this far, the terminal
    // has the new size and the read reports a redraw.
    void resize(int rows, int columns);
    // Appends text the person types at line prompts.
    void type(const std::string& text);

    // Everything written since the start (or the last take), flushed or not.
    std::string output() const;
    // Returns the output so far and starts capturing afresh.
    std::string takeOutput();
    // The writes the terminal received: the bytes of each flush that had any.
    const std::vector<std::string>& writes() const;
    // The waits (key reads, line reads, pauses) begun with written bytes not
    // yet flushed, which the person would not see while the program waits.
    int waitsWithUnsentOutput() const;
    // For each wait, in order, the writes since the wait before it.
    const std::vector<int>& writesBeforeWaits() const;
    // The pauses asked for, in milliseconds, in order.
    const std::vector<int>& pauses() const;
    // How many queued keys are still unread.
    std::size_t keysLeft() const;
};

// Key codes for scripts.
std::vector<int> upKey();
std::vector<int> downKey();
std::vector<int> leftKey();
std::vector<int> rightKey();

// The key codes of `keys` one after another, so a script can mix cursor keys
// (two codes each) with single keys.
std::vector<int> join(const std::vector<std::vector<int>>& keys);
