// A scripted terminal, linked into the tests in place of the platform's: the
// bytes a terminal sends come from one queue, keys and typed lines in the
// order a person presses and types them, so every screen test runs the key
// reader, its decoder and the game's own line editing. Pauses
// return at once and every byte written is captured.
#pragma once

#include <string>
#include <vector>

#include "console/input_source.h"  // KEY_REDRAW, for scripts
#include "console/terminal.h"

// What the scripted terminal is.
enum class ScriptedInput {
    TERMINAL,            // a terminal that sends keys as their bytes
    ANSWERING_TERMINAL,  // the same, one that the game may ask questions of
    CONSOLE_CODES,       // a console whose key read gives codes (as on Windows)
};

// Thrown when the program would read a key or a line that the script lacks,
// or ends the process.
struct ScriptEnded {
    int status;  // the exit status asked for, or -1 when the script ran dry
};

// Prepares a fresh script: no keys, no typed text, nothing captured, a
// terminal of `rows` rows and `columns` columns (0: unknown), and starts the
// console on it as the program does. Restores std::cin and std::cout when it
// goes out of scope.
struct ScriptedTerminal {
    explicit ScriptedTerminal(int rows = 0, int columns = 0,
                              ScriptedInput input = ScriptedInput::TERMINAL);
    ~ScriptedTerminal();
    ScriptedTerminal(const ScriptedTerminal&) = delete;
    ScriptedTerminal& operator=(const ScriptedTerminal&) = delete;

    // Queues key codes, each key the bytes a terminal sends for it, pressed
    // once the program waits for a key: a cursor or editing key is the
    // prefix and its code (ESC [ A for Up; on a console, the two codes),
    // Enter is CR, and KEY_REDRAW is a redraw, as after `fg`.
    void keys(const std::vector<int>& codes);
    // Queues bytes that are already waiting in the terminal when the program
    // reads, as a terminal's answer or a burst typed ahead would be.
    void bytes(const std::string& waiting);
    // Queues a window change: when the program reads this far, the terminal
    // has the new size and the read reports a redraw.
    void resize(int rows, int columns);
    // Queues text the person types at line prompts, after the keys queued
    // before it: each line one burst, its line feed sent as the CR of Enter.
    void type(const std::string& text);

    // Everything written since the start (or the last take), flushed or not.
    std::string output() const;
    // Returns the output so far and starts capturing afresh.
    std::string takeOutput();
    // The writes the terminal received: the bytes of each flush that had any.
    const std::vector<std::string>& writes() const;
    // The waits (reads of keys without end, line reads, pauses) begun with
    // written bytes not yet flushed, which the person would not see while
    // the program waits. A key's second code, read with its first, is no
    // wait of its own.
    int waitsWithUnsentOutput() const;
    // For each wait, in order, the writes since the wait before it.
    const std::vector<int>& writesBeforeWaits() const;
    // The pauses asked for, in milliseconds, in order.
    const std::vector<int>& pauses() const;
    // How many queued keys (and bursts of bytes) are still unread.
    std::size_t keysLeft() const;
    // The bytes queued that no read has been given yet.
    std::string typedLeft() const;
    // Whether the console has told the terminal it still owes answers.
    bool answersOwed() const;
};

// Key codes for scripts.
std::vector<int> upKey();
std::vector<int> downKey();
std::vector<int> leftKey();
std::vector<int> rightKey();

// The key codes of `keys` one after another, so a script can mix cursor keys
// (two codes each) with single keys.
std::vector<int> join(const std::vector<std::vector<int>>& keys);
