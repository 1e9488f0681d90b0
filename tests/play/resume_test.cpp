/*
 * Runs loadGame() on a saved_game.txt that each test writes itself, then judges it by the captured
 * terminal output, the keys left over and the file afterwards. The file, the scripted keys and the
 * typed answers must all be in place before the call, because loadGame() goes straight on into the
 * resumed game and returns only when that ends. A successful load draws one frame with a message
 * that waits for a key, then the frames of the turns.
 */
#include "play/resume.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "records/statistics.h"
#include "support/board_fixture.h"
#include "support/expected_bytes.h"
#include "support/screen_test.h"
#include "support/scripted_terminal.h"
#include "support/temp_dir.h"

namespace {

const std::string FAILED = "No saved game found or save file is corrupted.\n";

// Ann (Black) has played (0, 1) from the 4 by 4 opening; Bob (White) to move.
std::string whiteToMove(bool hints) {
    // The fields in order are board size, hints flag, side to move (0 Black, 1 White), each
    // player's name and computer flag, then one line per board row.
    return std::string("4\n") + (hints ? "1" : "0") +
           "\n1\nAnn\n0\nBob\n0\n B  \n BB \n BW \n    \n";
}

using Resume = ScreenTest;

TEST_F(Resume, NothingToLoadShowsTheMessageAndTakesOneKey) {
    struct Case {
        const char* name;
        const char* file;  // null: no file at all
    };
    // The 5 by 5 file has five rows of five cells, so it is refused for its size and not for a
    // missing row.
    const Case cases[] = {
        {"no file", nullptr},
        {"size 5", "5\n0\n0\nAnn\n0\nBob\n0\n     \n     \n  WB \n  BW \n     \n"},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        TempDir fresh;
        if (c.file != nullptr) writeFile("saved_game.txt", c.file);
        ScriptedTerminal term;
        // One key more than needed: a second read would take 'y' and leave 0 keys instead of 1.
        term.keys({'x', 'y'});
        loadGame();

        EXPECT_EQ(term.output(), CLEAR + FAILED) << c.name;
        EXPECT_EQ(term.keysLeft(), 1u) << c.name;
        // readFile gives "" for a missing file as well as an empty one, so existence is checked
        // separately.
        EXPECT_EQ(fileExists("saved_game.txt"), c.file != nullptr) << c.name;
        EXPECT_EQ(readFile("saved_game.txt"), c.file != nullptr ? c.file : "") << c.name;
    }
}

TEST_F(Resume, ContinuesWithTheSideToMoveAndTheSavedHints) {
    for (bool hints : {true, false}) {
        TempDir fresh;
        writeFile("saved_game.txt", whiteToMove(hints));
        ScriptedTerminal term;
        term.keys({'x', 'q'});
        // Y confirms the quit and N declines the save; a save here would rewrite the file that is
        // compared below.
        term.type("Y\nN\n");
        loadGame();

        const std::string output = term.output();
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(output.rfind(CLEAR + "\x1b[H", 0), 0u);
        const std::vector<Frame> seen = frames(output);
        ASSERT_EQ(seen.size(), 2u) << hints;
        // White may play (0, 0), (0, 2) and (2, 0).
        const std::vector<std::string> shown =
            hints ? std::vector<std::string>{"*B* ", " BB ", "*BW ", "    "}
                  : std::vector<std::string>{" B  ", " BB ", " BW ", "    "};
        EXPECT_EQ(seen[0].cells, shown) << hints;
        // A row of -1 means the frame shows no board cursor: the key awaited here only dismisses
        // the message.
        EXPECT_EQ(seen[0].cursorRow, -1);
        EXPECT_EQ(seen[0].after, std::string("\x1b[12;0H\x1b[2K\x1b[13;0H\x1b[2K\x1b[12;0H"
                                             "Saved game loaded successfully.\n"
                                             "Press any key to resume the game...") +
                                     HIDE_CURSOR);
        EXPECT_EQ(seen[1].cells, shown) << hints;
        EXPECT_EQ(plain(seen[1].after).rfind("Bob's turn: White ○\n", 0), 0u) << hints;
        // Loading leaves the slot as it was, so the game can be resumed again.
        EXPECT_EQ(readFile("saved_game.txt"), whiteToMove(hints));
    }
}

TEST_F(Resume, ComputerFlagOnBlackStartsWithAComputerTurn) {
    writeFile("saved_game.txt", "4\n0\n0\nBOT\n1\nAnn\n0\n    \n WB \n BW \n    \n");
    ScriptedTerminal term;
    // 'x' dismisses the load message and 'q' is read at Ann's turn; the computer's turn between
    // them takes no key.
    term.keys({'x', 'q'});
    term.type("Y\nN\n");
    loadGame();

    std::vector<std::string> statuses;
    for (const Frame& frame : frames(term.output())) statuses.push_back(plain(frame.after));
    ASSERT_EQ(statuses.size(), 3u);
    EXPECT_EQ(statuses[1].rfind("Robot is thinking...\nRobot moved at: ", 0), 0u);
    EXPECT_EQ(statuses[2].rfind("Ann's turn: White ○\n", 0), 0u);
    // Both pauses belong to the single computer move, since the load message waits for a key
    // instead.
    EXPECT_EQ(term.pauses(), (std::vector<int>{1000, 1000}));
}

// A resumed game against the computer plays at the level its file holds,
// and at Normal when it holds none. Here Normal takes (2, 0), Hard (2, 3),
// a level that scores nothing the first legal square, (0, 1), and Easy, its
// coin tosses fixed by the seed, another.
TEST_F(Resume, TheComputerPlaysAtTheSavedLevelOrNormal) {
    const std::string game = "4\n0\n0\nBOT\n1\nAnn\n0\n  B \n WBW\n BW \n  BW\n";
    // The level is a last line after the board. Level 7 expects the same square as no level, so an
    // unknown level also falls back to Normal.
    for (const auto& [level, square] :
         {std::pair<std::string, std::string>{"", "2, 0"}, {"3\n", "2, 3"}, {"7\n", "2, 0"}}) {
        SCOPED_TRACE(level);
        writeFile("saved_game.txt", game + level);
        ScriptedTerminal term;
        term.keys({'x', 'q'});
        term.type("Y\nN\n");
        // Seeded before loadGame(), because the computer chooses its move inside that call.
        std::srand(1);
        loadGame();

        const std::vector<Frame> seen = frames(term.output());
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(
            plain(seen[1].after).rfind("Robot is thinking...\nRobot moved at: " + square + "\n", 0),
            0u)
            << plain(seen[1].after);
        EXPECT_EQ(plain(seen[2].after).rfind("Ann's turn: White ○\n", 0), 0u);
    }
}

TEST_F(Resume, ShortTerminalIsNamedBeforeTheSavedBoard) {
    std::string file = "10\n0\n0\nAnn\n0\nBob\n0\n";
    for (int r = 0; r < 10; ++r)
        file += r == 4 ? "    WB    \n" : r == 5 ? "    BW    \n" : "          \n";
    writeFile("saved_game.txt", file);
    ScriptedTerminal term(24);
    // 'x' answers the size notice and 'y' the load message, so the turn finds no key and the
    // script ends by throwing ScriptEnded.
    term.keys({'x', 'y'});
    try {
        loadGame();
        ADD_FAILURE() << "the resumed turn did not wait for a key";
    } catch (const ScriptEnded& ended) {
        EXPECT_EQ(ended.status, -1);
    }
    EXPECT_EQ(term.keysLeft(), 0u);

    const std::string output = term.output();
    EXPECT_EQ(output.rfind(CLEAR + "This board needs 28 rows, but the terminal has 24.\n", 0), 0u);
    const std::size_t board = output.find("\x1b[H\x1b[36m");
    ASSERT_NE(board, std::string::npos);
    // A missing notice fails here too, as npos is larger than any position.
    EXPECT_LT(output.find("Enlarge the window"), board);
    const std::size_t loaded = output.find("Saved game loaded successfully.");
    // Needed before the next comparison, which npos would pass.
    ASSERT_NE(loaded, std::string::npos);
    EXPECT_GT(loaded, board);
}

}  // namespace
