// Any bytes as "game_history.txt": the viewer pages through it without a
// crash, stops at its bounds, reads no key past the 'q' that ends it, and
// shows nothing that could drive the terminal.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.h"
#include "fuzz_workdir.h"
#include "records/history.h"
#include "support/scripted_terminal.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeInput(HISTORY_FILE, data, size);
    ScriptedTerminal term;
    // Past the last page and back, then out.
    const std::vector<int> keys = {KEY_PREFIX, KEY_RIGHT,  KEY_PREFIX, KEY_RIGHT, KEY_PREFIX,
                                   KEY_RIGHT,  KEY_PREFIX, KEY_LEFT,   'q'};
    term.keys(keys);
    try {
        gameHistory();
    } catch (const ScriptEnded&) {
        require(false, "the viewer read a key past its 'q'");
    }

    const std::string output = term.output();
    const std::string total = "Total Records: ";
    const std::size_t at = output.find(total);
    if (at == std::string::npos) {
        require(output.find("No game history available.\n") != std::string::npos,
                "neither records nor the empty-log message shown");
        require(term.keysLeft() == keys.size() - 1, "the empty-log message took more than a key");
    } else {
        const long records = std::strtol(output.c_str() + at + total.size(), nullptr, 10);
        require(records >= 1 && records <= 1000, "the record count is out of bounds");
        require(term.keysLeft() == 0, "the viewer stopped before its 'q'");
    }
    requireHarmless(output, {ERASE_SCREEN, CURSOR_HOME});
    return 0;
}
