// Any bytes as "game_history.txt": the viewer pages through it without a
// crash, stops at its bounds, reads no key past the 'q' that ends it, and
// shows nothing that could drive the terminal; and the reading from the end
// keeps exactly what the reading from the start keeps, on the bytes as they
// are and with a block's edge in their middle.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.h"
#include "fuzz_workdir.h"
#include "records/history.h"
#include "records/history_reader.h"
#include "support/forward_history.h"
#include "support/scripted_terminal.h"

namespace {

constexpr std::size_t BLOCK = 1 << 16;

void requireBothReadingsAgree() {
    std::vector<HistoryRecord> fromEnd;
    std::vector<HistoryRecord> fromStart;
    require(readNewestRecords(HISTORY_FILE, fromEnd), "the log cannot be read from its end");
    require(readHistoryForward(HISTORY_FILE, fromStart), "the log cannot be read from its start");
    require(firstDifference(fromEnd, fromStart).empty(),
            "the readings from the end and from the start differ");
}

// The input after filler that puts the first block's end in its middle: long
// lines, so the filler costs the readings little, and a last piece of a line
// that the input's first line continues.
void writeAcrossABlockEdge(const uint8_t* data, size_t size) {
    const std::size_t lead = BLOCK - (size / 2 < BLOCK ? size / 2 : BLOCK);
    const std::string line = std::string(999, 'x') + "\n";
    std::string log;
    for (std::size_t i = 0; i < lead / line.size(); ++i) log += line;
    log.append(lead % line.size(), 'y');
    log.append(reinterpret_cast<const char*>(data), size);
    writeInput(HISTORY_FILE, reinterpret_cast<const uint8_t*>(log.data()), log.size());
}

}  // namespace

const char* const FUZZED_FILE = HISTORY_FILE;

void checkFuzzedFile(const uint8_t* data, size_t size) {
    ScriptedTerminal term;
    // Past the last page and back, then out.
    const std::vector<int> keys = {KEY_PREFIX, KEY_RIGHT,  KEY_PREFIX, KEY_RIGHT, KEY_PREFIX,
                                   KEY_RIGHT,  KEY_PREFIX, KEY_LEFT,   'q'};
    term.keys(keys);
    const std::size_t presses = term.keysLeft();  // a cursor key's two codes are one press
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
        require(term.keysLeft() == presses - 1, "the empty-log message took more than a key");
    } else {
        const long records = std::strtol(output.c_str() + at + total.size(), nullptr, 10);
        require(records >= 1 && records <= 1000, "the record count is out of bounds");
        require(term.keysLeft() == 0, "the viewer stopped before its 'q'");
    }
    requireHarmless(output, {ERASE_SCREEN, CURSOR_HOME});

    requireBothReadingsAgree();
    writeAcrossABlockEdge(data, size);
    requireBothReadingsAgree();
}
