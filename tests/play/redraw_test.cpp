// After a resize or a resume every screen that waits for a key draws itself
// again, whole, on a cleared console, exactly as it stood, and then waits on
// as if nothing had happened.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "play/new_game.h"
#include "play/resume.h"
#include "play/turn_loop.h"
#include "records/history.h"
#include "records/statistics.h"
#include "support/board_fixture.h"
#include "support/expected_bytes.h"
#include "support/scripted_terminal.h"
#include "support/temp_dir.h"

namespace {

const std::string BOARD_START = "\x1b[H\x1b[36m   0";
const char* const SAVED_4 = "4\n0\n1\nAnn\n0\nBob\n0\n B  \n BB \n BW \n    \n";

struct Case {
    const char* name;
    void (*run)();
    std::vector<int> before;  // keys before the redraw
    std::vector<int> after;   // keys after it
    std::string typed;
    int rows = 0;
    const char* savedGame = nullptr;
};

void playOpening() {
    Game game = position({"    ", " WB ", " BW ", "    "}, person("Ann"), person("Bob"));
    gameLoop(game);
}

void playLastSquare() {
    Game game = position({" WBB", "BBBB", "BBBB", "BBBB"}, person("Ann"), person("Bob"));
    gameLoop(game);
}

// A line as typed keys: its characters, then Enter.
std::vector<int> typedLine(const std::string& text) {
    std::vector<int> codes(text.begin(), text.end());
    codes.push_back(KEY_ENTER);
    return codes;
}

// The output of one run, with or without a redraw between the keys.
std::string output(const Case& c, bool redraw) {
    TempDir dir;
    if (c.savedGame != nullptr) writeFile("saved_game.txt", c.savedGame);
    loadStatistics();
    ScriptedTerminal term(c.rows);
    term.keys(c.before);
    if (redraw) term.keys({KEY_REDRAW});
    term.keys(c.after);
    term.type(c.typed);
    try {
        c.run();
    } catch (const ScriptEnded&) {
    }
    EXPECT_EQ(term.keysLeft(), 0u);
    return term.output();
}

// Where the screen standing just before `at` began: after its last clear, or
// at its last board drawn over the one before.
std::size_t screenStart(const std::string& text, std::size_t at) {
    const std::size_t clear = text.rfind(CLEAR, at - 1);
    const std::size_t board = text.rfind(BOARD_START, at - 1);
    std::size_t start = clear == std::string::npos ? 0 : clear + CLEAR.size();
    if (board != std::string::npos) start = std::max(start, board);
    return start;
}

TEST(Redraw, EveryKeyWaitDrawsItsScreenAgainWhole) {
    const Case cases[] = {
        {"mode", newGame, {}, {'3'}, "", 0, nullptr},
        {"difficulty", newGame, join({{'1'}, typedLine("Ann")}), {'2'}, "", 0, nullptr},
        {"hints",
         newGame,
         join({{'2'}, typedLine("Ann Bob"), typedLine("4")}),
         {'n'},
         "",
         0,
         nullptr},
        {"short terminal warning",
         newGame,
         join({{'2'}, typedLine("Ann Bob"), typedLine("10"), {'n'}}),
         {'x'},
         "",
         24,
         nullptr},
        {"saved game loaded", loadGame, {}, {'x'}, "", 0, SAVED_4},
        {"nothing to load", loadGame, {}, {'x'}, "", 0, nullptr},
        {"no history", gameHistory, {}, {'x'}, "", 0, nullptr},
        {"a person's turn", playOpening, {'d', 's'}, {'d'}, "", 0, nullptr},
        {"the result", playLastSquare, {KEY_ENTER}, {'x'}, "", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string plainRun = output(c, false);
        const std::string redrawn = output(c, true);
        ASSERT_GT(redrawn.size(), plainRun.size());
        // The redraw went in where the two runs part, or a little before it
        // when the screen drawn after it also starts with a clear.
        const std::size_t extra = redrawn.size() - plainRun.size();
        std::size_t at = std::mismatch(plainRun.begin(), plainRun.end(), redrawn.begin()).first -
                         plainRun.begin();
        while (at > 0 && (redrawn.compare(at, CLEAR.size(), CLEAR) != 0 ||
                          redrawn.substr(at + extra) != plainRun.substr(at))) {
            --at;
        }
        const std::string inserted = redrawn.substr(at, extra);
        EXPECT_EQ(redrawn, plainRun.substr(0, at) + inserted + plainRun.substr(at));
        const std::size_t start = screenStart(plainRun, at);
        EXPECT_EQ(inserted, CLEAR + plainRun.substr(start, at - start));
    }
}

// The refused size is drawn again with the line break that the typed line's
// echo put after the prompt.
TEST(Redraw, RefusedBoardSizeDrawsThePromptAndTheMessage) {
    const std::string size = "Enter board size (even numbers from 4 to 10): ";
    const Case c{"refused size",
                 newGame,
                 join({{'2'}, typedLine("Ann Bob"), typedLine("abc"), {KEY_REDRAW}}),
                 {'x'},
                 "",
                 0,
                 nullptr};
    const std::string redrawn = output(c, false);
    const std::string screen = CLEAR + size + "abc\nInvalid board size.\n";
    EXPECT_NE(redrawn.find(screen + CLEAR + size + "\nInvalid board size.\n" + CLEAR + size),
              std::string::npos);
}

// A save that failed is drawn again as the board with the reason under it,
// at the status row, where the person read it.
TEST(Redraw, AFailedSaveDrawsTheBoardAndItsReason) {
    TempDir dir;
    std::filesystem::create_directory("saved_game.txt");  // no file can be saved there
    loadStatistics();
    ScriptedTerminal term;
    term.keys({'q'});
    term.type("Y\nY\n");
    term.keys({KEY_REDRAW, 'x'});
    playOpening();
    EXPECT_EQ(term.keysLeft(), 0u);
    const std::string told =
        "Could not save the game: saved_game.txt: not a regular file\n"
        "Press any key to continue...\n";
    const std::string out = term.output();
    const std::string redrawn = out.substr(out.rfind(CLEAR) + CLEAR.size());
    EXPECT_EQ(redrawn.rfind(BOARD_START, 0), 0u) << redrawn;
    EXPECT_EQ(redrawn.substr(redrawn.find("\x1b[12;0H")), "\x1b[12;0H" + told) << redrawn;
}

}  // namespace
