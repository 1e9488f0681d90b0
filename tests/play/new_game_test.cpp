/*
 * Runs newGame() on scripted keys and typed lines, then checks the exact text shown, the boards
 * drawn and the file saved. A script must follow the order of the prompts: mode, names, the level
 * for a single player, board size, hints, then the first turn. Several tests leave at that turn
 * with 'q' and two confirmations, so that saved_game.txt records what the setup chose. Others let
 * the script run out and catch ScriptEnded, which shows where the game was still waiting for
 * input.
 */
#include "play/new_game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "records/statistics.h"
#include "support/board_fixture.h"
#include "support/expected_bytes.h"
#include "support/screen_test.h"
#include "support/scripted_terminal.h"
#include "support/temp_dir.h"

namespace {

const std::string MODES =
    "*************************\n*       NEW GAME        *\n*************************\n"
    "1. Single Player\n2. Two Player\n3. Back\n";
const std::string SIZE_PROMPT = "Enter board size (even numbers from 4 to 10): ";
const std::string HINTS_PROMPT = "Do you want to Enable the move hints? (Y/N)\n";
const std::string LEVELS = "Choose difficulty level:\n1. Easy\n2. Normal\n3. Hard\n4. Expert\n";
// The typed answers to the two questions that follow 'q' at a turn.
const std::string QUIT_AND_SAVE = "Y\nY\n";

// The saved file of an opening position that nobody has moved in yet.
// The saved opening; a game against the computer ends in its level.
std::string savedOpening(int size, bool hints, const std::string& black, bool blackIsBot,
                         const std::string& white, bool whiteIsBot, int level = 0) {
    std::string text = std::to_string(size) + "\n" + (hints ? "1" : "0") + "\n0\n" + black + "\n" +
                       (blackIsBot ? "1" : "0") + "\n" + white + "\n" + (whiteIsBot ? "1" : "0") +
                       "\n";
    // The four opening disks fill rows and columns m - 1 and m. For size 4, m is 2, so row 1 is "
    // WB " and row 2 is " BW ".
    const int m = size / 2;
    for (int r = 0; r < size; ++r) {
        std::string row(size, ' ');
        if (r == m - 1) row[m - 1] = 'W', row[m] = 'B';
        if (r == m) row[m - 1] = 'B', row[m] = 'W';
        text += row + "\n";
    }
    // Level 0 stands for a game between two people, whose file has no level line.
    if (level != 0) text += std::to_string(level) + "\n";
    return text;
}

// The text before the first board drawn.
std::string beforeBoard(const std::string& output) {
    // The marker is the cursor sent home and then the colour that starts a board. The clear just
    // before it stays in the result, so expected texts end in CLEAR. With no board drawn, find
    // gives npos and the whole output comes back.
    return output.substr(0, output.find("\x1b[H\x1b[36m"));
}

using NewGame = ScreenTest;

TEST_F(NewGame, BackReturnsAtOnceAndOtherKeysShowTheModesAgain) {
    // The menu is drawn once, and once more for each key it does not know: 'x', '0' and Enter
    // before '3' make 4 screens.
    struct Case {
        std::vector<int> keys;
        int screens;
    };
    const Case cases[] = {
        {{'3'}, 1},
        {{'x', '0', KEY_ENTER, '3'}, 4},
        {{KEY_PREFIX, KEY_DOWN, '3'}, 3},  // a cursor key is two keys here
    };
    for (const Case& c : cases) {
        ScriptedTerminal term;
        term.keys(c.keys);
        term.keys({'1'});  // must stay unread
        newGame();

        std::string want;
        for (int i = 0; i < c.screens; ++i) want += CLEAR + MODES;
        EXPECT_EQ(term.output(), want) << c.screens;
        EXPECT_EQ(term.keysLeft(), 1u);
    }
    // The cases share one folder, so this covers all of them: going back saves nothing.
    EXPECT_FALSE(fileExists("saved_game.txt"));
}

TEST_F(NewGame, TwoPlayerScreensThenTheOpeningBoard) {
    ScriptedTerminal term;
    term.keys({'2'});
    term.type("Ann Bob\n4\n");  // two words fill both names
    term.keys({'n', 'q'});
    term.type(QUIT_AND_SAVE);
    newGame();

    const std::string output = term.output();
    // The whole line is echoed at the first name's prompt. The second prompt then finds "Bob"
    // already typed, so it is printed with no echo after it and the next screen clears at once.
    EXPECT_EQ(beforeBoard(output), CLEAR + MODES + CLEAR + "[Two Player]\n\nEnter Player 1 name: " +
                                       "Ann Bob\n\nEnter Player 2 name: " + CLEAR + SIZE_PROMPT +
                                       "4\n" + CLEAR + HINTS_PROMPT + CLEAR);
    const std::vector<Frame> seen = frames(output);
    // The first frame is the opening board with no cursor (row -1), the second is Ann's turn with
    // the cursor on the top row. The 'q' then ends the turn without another board.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].cells, (std::vector<std::string>{"    ", " WB ", " BW ", "    "}));
    EXPECT_EQ(seen[0].cursorRow, -1);
    EXPECT_EQ(seen[1].cursorRow, 0);
    EXPECT_EQ(plain(seen[1].after).rfind("Ann's turn: Black ●\n", 0), 0u);
    EXPECT_EQ(readFile("saved_game.txt"), savedOpening(4, false, "Ann", false, "Bob", false));
}

TEST_F(NewGame, SinglePlayerPairsTheNameWithTheComputer) {
    ScriptedTerminal term;
    // 'x' at the level is ignored without a redraw; at the hints it asks again.
    term.keys({'1'});
    term.type("Ann\n");
    // Neither 'x' nor '5' is a level, so '3' is the key that chooses Hard.
    term.keys({'x', '5', '3'});
    term.type("6\n");
    term.keys({'x', 'Y', 'q'});
    term.type(QUIT_AND_SAVE);
    newGame();

    const std::string before = beforeBoard(term.output());
    // LEVELS stands here once although two wrong keys came before the right one, while
    // HINTS_PROMPT stands twice, each on a cleared screen, because of the one wrong 'x'.
    EXPECT_EQ(before, CLEAR + MODES + CLEAR + "[Single Player]\n\nEnter your name: Ann\n" + CLEAR +
                          LEVELS + CLEAR + SIZE_PROMPT + "6\n" + CLEAR + HINTS_PROMPT + CLEAR +
                          HINTS_PROMPT + CLEAR);
    const std::vector<Frame> seen = frames(term.output());
    ASSERT_EQ(seen.size(), 2u);
    // Black's disk at row 3, column 2 has White's at row 2, column 2 above it, so row 1, column 2
    // is a legal move and carries the hint.
    EXPECT_EQ(seen[1].cells[1], "  *   ");  // hints on, for Black
    EXPECT_EQ(plain(seen[1].after).rfind("Ann's turn: Black ●\n", 0), 0u);
    EXPECT_EQ(readFile("saved_game.txt"),
              savedOpening(6, true, "Ann", false, "BOT", true, BOT_HARD));
}

// The fourth level, chosen with '4', is kept in the saved game.
TEST_F(NewGame, FourChoosesExpert) {
    ScriptedTerminal term;
    term.keys({'1'});
    term.type("Ann\n");
    term.keys({'4'});
    // This 4 is the board size; the key before it was the level.
    term.type("4\n");
    term.keys({'n', 'q'});
    term.type(QUIT_AND_SAVE);
    newGame();
    EXPECT_NE(term.output().find(LEVELS), std::string::npos);
    EXPECT_EQ(readFile("saved_game.txt"),
              savedOpening(4, false, "Ann", false, "BOT", true, BOT_EXPERT));
}

TEST_F(NewGame, ShortTerminalIsNamedBeforeTheBoardAndWaitsForAKey) {
    struct Case {
        int rows, size;
        bool notice;
    };
    // A board of 10 needs 28 rows, so 27 brings the notice and 28 does not. A height of 0 brings
    // none either, and a board of 8 fits in 24.
    const Case cases[] = {
        {24, 10, true}, {27, 10, true}, {28, 10, false}, {0, 10, false}, {24, 8, false},
    };
    for (const Case& c : cases) {
        ScriptedTerminal term(c.rows);
        term.keys({'2'});
        term.type("Ann Bob\n" + std::to_string(c.size) + "\n");
        term.keys({'n', 'x'});
        // The script has no 'q', so the way out is the exception thrown when the turn asks for a
        // key that is not there.
        try {
            newGame();
            ADD_FAILURE() << "the turn did not wait for a key";
        } catch (const ScriptEnded& ended) {
            EXPECT_EQ(ended.status, -1);
        }

        const std::string output = term.output();
        const std::string notice = "This board needs 28 rows, but the terminal has " +
                                   std::to_string(c.rows) +
                                   ".\nEnlarge the window and press any key, or press any key "
                                   "to play as it is.\n";
        // After the hints question and before the first board; it takes the
        // one key, which otherwise redraws the first turn.
        const std::string afterHints = HINTS_PROMPT + (c.notice ? CLEAR + notice : "") + CLEAR;
        const std::string before = beforeBoard(output);
        // Just the end of the text is compared, since what comes before the hints question does
        // not depend on the terminal's height.
        EXPECT_EQ(before.substr(before.size() - afterHints.size()), afterHints) << c.rows;
        // The opening and the first turn make two frames. Without the notice, 'x' reaches the turn
        // and draws it again, which makes three.
        EXPECT_EQ(frames(output).size(), c.notice ? 2u : 3u) << c.rows << " rows, " << c.size;
    }
}

TEST_F(NewGame, BoardSizeMustBeEvenFromFourToTen) {
    struct Case {
        const char* entry;
        bool accepted;
    };
    const Case cases[] = {
        {"3", false}, {"5", false}, {"11", false}, {"12", false}, {"abc", false}, {"-4", false},
        {"0", false}, {"4", true},  {"6", true},   {"8", true},   {"10", true},
    };
    for (const Case& c : cases) {
        // Each case saves a game, so each gets a folder of its own and starts without the last
        // one's file.
        TempDir fresh;
        ScriptedTerminal term;
        // After a refusal: one key for the wait, then 4 is accepted.
        term.keys({'2'});
        term.type(std::string("Ann Bob\n") + c.entry + "\n");
        if (!c.accepted) {
            term.keys({'x'});
            term.type("4\n");
        }
        term.keys({'n', 'q'});
        term.type(QUIT_AND_SAVE);
        newGame();

        const std::string before = beforeBoard(term.output());
        // The whole refusal in order: the echoed entry, the message, then the prompt again on a
        // cleared screen once the key is pressed.
        const std::string refused =
            SIZE_PROMPT + c.entry + "\nInvalid board size.\n" + CLEAR + SIZE_PROMPT;
        // Counting the bare message as well as the full sequence catches a refusal shown in some
        // other form or place.
        EXPECT_EQ(occurrences(before, "Invalid board size.\n"), c.accepted ? 0 : 1) << c.entry;
        EXPECT_EQ(occurrences(before, refused), c.accepted ? 0 : 1) << c.entry;
        // A refused entry is followed by a typed 4, so the board is then 4 squares wide.
        const int size = c.accepted ? std::stoi(c.entry) : 4;
        const std::vector<Frame> seen = frames(term.output());
        ASSERT_EQ(seen.size(), 2u) << c.entry;
        EXPECT_EQ(seen[1].cells.size(), static_cast<std::size_t>(size)) << c.entry;
        EXPECT_EQ(term.keysLeft(), 0u) << c.entry;
    }
}

TEST_F(NewGame, RestOfTheNameLineIsTheNextEntry) {
    ScriptedTerminal term;
    term.keys({'1'});
    term.type("Ann Bob\n");  // "Bob" is a board size here
    // '2' answers the level, which is asked before the waiting "Bob" is read as a size. 'x' then
    // ends the wait after the refusal.
    term.keys({'2', 'x'});
    term.type("4\n");
    term.keys({'n', 'q'});
    term.type(QUIT_AND_SAVE);
    newGame();

    // No echo stands between the prompt and the message, because "Bob" was echoed earlier, at the
    // name's prompt.
    EXPECT_EQ(occurrences(beforeBoard(term.output()), SIZE_PROMPT + "Invalid board size.\n"), 1);
    EXPECT_EQ(readFile("saved_game.txt"),
              savedOpening(4, false, "Ann", false, "BOT", true, BOT_NORMAL));
}

TEST_F(NewGame, LongNameKeepsItsFirst31Bytes) {
    ScriptedTerminal term;
    term.keys({'2'});
    // Both words are over the limit, the second by a single byte. The 9 dropped letters of the
    // first must not turn up as the second name.
    term.type(std::string(40, 'a') + " " + std::string(32, 'b') + "\n4\n");
    term.keys({'n', 'q'});
    term.type(QUIT_AND_SAVE);
    newGame();

    const std::vector<Frame> seen = frames(term.output());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(plain(seen[1].after).rfind(std::string(31, 'a') + "'s turn: Black ●\n", 0), 0u);
    EXPECT_EQ(readFile("saved_game.txt"),
              savedOpening(4, false, std::string(31, 'a'), false, std::string(31, 'b'), false));
}

// The end of the input at a prompt ends the program there, rather than
// refuse entries for ever; a refused size's key wait takes its key first.
TEST_F(NewGame, EndOfTypedInputEndsAtThePrompt) {
    struct Case {
        int mode;
        const char* typed;
        int refusals;
    };
    // A line of spaces is no entry, so it is not refused and the prompt reads on to the end of the
    // input. "abc" and 7 are entries, so each is refused once before the input ends.
    const Case cases[] = {
        {'2', "", 0},       // at the first name
        {'2', "Ann", 0},    // at the first name, its line never ended
        {'2', "Ann\n", 0},  // at the second name
        {'1', "Ann\n", 0},  // at the board size
        {'2', "Ann Bob\n   \n", 0},
        {'2', "Ann Bob\nabc\n", 1},  // refused, then nothing more
        {'2', "Ann Bob\n7\n", 1},
    };
    for (const Case& c : cases) {
        ScriptedTerminal term;
        term.keys({c.mode});
        term.type(c.typed);
        if (c.mode == '1') term.keys({'2'});  // the level
        // The wait after a refusal needs this key; without it the script would end there and not
        // at the prompt that follows.
        if (c.refusals > 0) term.keys({'x'});
        try {
            newGame();
            ADD_FAILURE() << "returned at the end of the input: " << c.typed;
        } catch (const ScriptEnded& ended) {
            // The end of the input must not pass for a normal exit, so the status has to be
            // nonzero.
            EXPECT_NE(ended.status, 0) << c.typed;
        }
        EXPECT_EQ(occurrences(term.output(), "Invalid board size."), c.refusals) << c.typed;
        // Nothing is left over, so the program read the whole script before it ended.
        EXPECT_EQ(term.keysLeft(), 0u) << c.typed;
    }
}

}  // namespace
