#include "play/turn_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "records/statistics.h"
#include "rules/rules.h"
#include "support/board_fixture.h"
#include "support/expected_bytes.h"
#include "support/screen_test.h"
#include "support/scripted_terminal.h"
#include "support/temp_dir.h"

namespace {

const std::vector<std::string> OPENING_4 = {"    ", " WB ", " BW ", "    "};

// Erasing `count` status rows from `row`, then moving back to `row`: what
// every status message of a 4 by 4 board (row 12) is written after.
std::string statusAt(int row, int count) {
    // statusAt(12, 2) clears rows 12 and 13 and ends with the cursor back on row 12.
    std::string text;
    for (int i = 0; i < count; ++i) text += "\x1b[" + std::to_string(row + i) + ";0H\x1b[2K";
    return text + "\x1b[" + std::to_string(row) + ";0H";
}

using TurnLoop = ScreenTest;

// moveCursor needs neither a terminal nor files, so this test runs without the ScreenTest fixture.
TEST(TurnLoopCursor, MoveCursorClampsEachCoordinateAtTheEdges) {
    struct Case {
        int row, col, rowStep, colStep, size, wantRow, wantCol;
    };
    // Each coordinate is held by itself: from (0, 3) on a board of 4, a step of (1, 1) gives (1,
    // 3), where the row moves although the column cannot.
    const Case cases[] = {
        {0, 0, -1, 0, 4, 0, 0}, {0, 0, 0, -1, 4, 0, 0},  {3, 3, 1, 0, 4, 3, 3},
        {3, 3, 0, 1, 4, 3, 3},  {9, 9, 1, 1, 10, 9, 9},  {2, 1, -1, 0, 4, 1, 1},
        {0, 3, 1, 1, 4, 1, 3},  {5, 0, -1, -1, 6, 4, 0}, {7, 7, 1, 1, 8, 7, 7},
    };
    for (const Case& c : cases) {
        // moveCursor changes its first two arguments in place, so it gets copies and the case
        // keeps its start for the failure text.
        int row = c.row;
        int col = c.col;
        moveCursor(row, col, c.rowStep, c.colStep, c.size);
        EXPECT_EQ(row, c.wantRow) << c.row << "," << c.col << " by " << c.rowStep << ","
                                  << c.colStep << " on " << c.size;
        EXPECT_EQ(col, c.wantCol) << c.row << "," << c.col << " by " << c.rowStep << ","
                                  << c.colStep << " on " << c.size;
    }
}

TEST_F(TurnLoop, EnterPlacesOnlyOnALegalSquare) {
    ScriptedTerminal term;
    // Enter on an empty illegal square, on an occupied square, then on (0, 1).
    term.keys({KEY_ENTER, 's', 'd', KEY_ENTER, 'w', KEY_ENTER, 'q'});
    term.type("Y\nN\n");
    Game game = position(OPENING_4, person("Ann"), person("Bob"));
    gameLoop(game);

    const std::vector<Frame> seen = frames(term.output());
    struct Step {
        int row, col;
        std::vector<std::string> cells;
        const char* turn;
    };
    const std::vector<std::string> after = {"    ", " BB ", " BW ", "    "};
    // There is one frame before the first key and one after each key except 'q', which makes
    // seven. A refused Enter therefore shows up as the same board, cursor and turn once more.
    const Step steps[] = {
        {0, 0, OPENING_4, "Ann's turn: Black ●\n"},
        {0, 0, OPENING_4, "Ann's turn: Black ●\n"},
        {1, 0, OPENING_4, "Ann's turn: Black ●\n"},
        {1, 1, OPENING_4, "Ann's turn: Black ●\n"},
        {1, 1, OPENING_4, "Ann's turn: Black ●\n"},
        {0, 1, OPENING_4, "Ann's turn: Black ●\n"},
        {0, 0, {" B  ", " BB ", " BW ", "    "}, "Bob's turn: White ○\n"},
    };
    // The loop reads both lists by the same index, so the counts have to agree first.
    ASSERT_EQ(seen.size(), std::size(steps));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].cursorRow, steps[i].row) << "frame " << i;
        EXPECT_EQ(seen[i].cursorCol, steps[i].col) << "frame " << i;
        EXPECT_EQ(seen[i].cells, steps[i].cells) << "frame " << i;
        EXPECT_EQ(plain(seen[i].after).rfind(steps[i].turn, 0), 0u) << "frame " << i;
    }
    // A person's turn clears three status rows, one more than a computer's turn or a skip.
    EXPECT_EQ(seen[0].after, statusAt(12, 3) + "Ann's turn: Black ●\n");
    EXPECT_EQ(term.output().rfind(HIDE_CURSOR, 0), 0u);
}

// A resize that leaves the window too short for the board mid-turn is told;
// the key pressed at the notice goes on as it is and is not acted on (a 'd'
// there would have moved the cursor past (0, 1)).
TEST_F(TurnLoop, AWindowLoweredBelowTheBoardMidTurnIsTold) {
    ScriptedTerminal term(16, 80);  // the 4 by 4 board's 16 rows
    term.keys({'s'});
    term.resize(12, 80);
    term.keys({'d', 'w', 'd', KEY_ENTER});
    Game game = position(OPENING_4, person("Ann"), person("Bob"));
    EXPECT_THROW(gameLoop(game), ScriptEnded);  // at Bob's turn
    EXPECT_EQ(game.board[0][1], BLACK_DISK);
    const std::string notice =
        "This board needs 16 rows, but the terminal has 12.\n"
        "Enlarge the window and press any key, or press any key to play as it is.\n";
    const std::string output = term.output();
    const std::size_t told = output.find(notice);
    ASSERT_NE(told, std::string::npos);
    EXPECT_EQ(output.find(notice, told + 1), std::string::npos) << "told once";
    EXPECT_NE(output.find("Ann's turn", told), std::string::npos) << "the turn drawn again";
}

TEST_F(TurnLoop, CursorStopsAtTheEdgesAndRestartsEveryTurn) {
    ScriptedTerminal term;
    term.keys(join({{'w', 'A'},
                    upKey(),
                    leftKey(),
                    {'d', 'D', 'd', 'd', 's', 'S', 's', 's'},
                    downKey(),
                    rightKey(),
                    {KEY_PREFIX, KEY_HOME},
                    {'a', KEY_ENTER, 'q'}}));  // Black plays (3, 2)
    term.type("Y\nN\n");
    Game game = position(OPENING_4, person("Ann"), person("Bob"));
    gameLoop(game);

    // The first five entries are the opening frame and four moves held at the top left. A cursor
    // key's two codes draw one frame, and Home leaves the cursor at (3, 3) but still draws.
    // Black's Enter at (3, 2) is followed by White's turn, back at (0, 0).
    const std::vector<std::pair<int, int>> want = {
        {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 3},
        {1, 3}, {2, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 2}, {0, 0},
    };
    const std::vector<Frame> seen = frames(term.output());
    ASSERT_EQ(seen.size(), want.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(std::make_pair(seen[i].cursorRow, seen[i].cursorCol), want[i]) << "frame " << i;
    }
    // Black's disk at (3, 2) is legal because the white one at (2, 2) lies between it and the
    // black one at (1, 2).
    EXPECT_EQ(seen.back().cells[3], "  B ");
    EXPECT_EQ(plain(seen.back().after).rfind("Bob's turn: White ○\n", 0), 0u);
}

TEST_F(TurnLoop, NoToTheQuitQuestionKeepsTheCursorAndTheTurn) {
    ScriptedTerminal term;
    term.keys({'s', 's', 'd', 'd', 'd', 'q'});
    term.type("N\n");
    term.keys({KEY_ENTER, 'q'});
    term.type("Y\nN\n");
    Game game = position(OPENING_4, person("Ann"), person("Bob"));
    gameLoop(game);

    const std::vector<Frame> seen = frames(term.output());
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(plain(seen[5].after), "Ann's turn: Black ●\nDo you wanna quit the game? (Y/N): N\n");
    EXPECT_EQ(std::make_pair(seen[6].cursorRow, seen[6].cursorCol), std::make_pair(2, 3));
    EXPECT_EQ(plain(seen[6].after).rfind("Ann's turn: Black ●\n", 0), 0u);
    // Enter right after the answer places the disk where the cursor was left.
    EXPECT_EQ(seen[7].cells, (std::vector<std::string>{"    ", " WB ", " BBB", "    "}));
    EXPECT_EQ(plain(seen[7].after),
              "Bob's turn: White ○\nDo you wanna quit the game? (Y/N): Y\n"
              "Do you wanna save the game? (Y/N): N\n");
}

TEST_F(TurnLoop, QuittingSavesOnlyWhenAskedAndRecordsNothing) {
    struct Case {
        const char* typed;
        std::string saved;
    };
    const Case cases[] = {
        {"Y\nN\n", "old save\n"},
        {"y\ny\n", "4\n1\n1\nAnn\n0\nBob\n0\n B  \n BB \n BW \n    \n"},
    };
    for (const Case& c : cases) {
        TempDir fresh;
        writeFile("saved_game.txt", "old save\n");
        ScriptedTerminal term;
        term.keys({'d', KEY_ENTER, 'q'});  // Black plays (0, 1), White quits
        term.type(c.typed);
        Game game = position(OPENING_4, person("Ann"), person("Bob"), 0, true);
        gameLoop(game);

        const std::string tail =
            "Do you wanna quit the game? (Y/N): " + std::string(1, c.typed[0]) +
            "\nDo you wanna save the game? (Y/N): " + c.typed[2] + "\n";
        const std::string output = term.output();
        EXPECT_EQ(output.substr(output.size() - tail.size()), tail) << c.typed;
        EXPECT_EQ(readFile("saved_game.txt"), c.saved) << c.typed;
        EXPECT_FALSE(fileExists("game_history.txt")) << c.typed;
        EXPECT_FALSE(fileExists("stats.txt")) << c.typed;
        EXPECT_EQ(term.keysLeft(), 0u);
    }
}

// The status text after every board of a game, pass by pass, with the pauses.
TEST_F(TurnLoop, StatusOfEveryPassAndItsPauses) {
    const std::string over = "Game Over!\nBlack ●: ";
    const std::string anyKey = "Press any key to return to menu...\n";
    const std::string annSkips = "Ann has no valid moves. Turn skipped.\n";
    const std::string robot = "Robot is thinking...\nRobot moved at: ";
    struct Case {
        const char* name;
        Game game;
        std::vector<int> keys;
        const char* typed;
        std::vector<std::string> statuses;
        std::vector<int> pauses;
    };
    const Case cases[] = {
        // Black is cornered: skipped with a pause; after White's move neither
        // side can move, so the skip comes without one.
        {"skip, then neither side can move",
         position({"WB  ", "    ", "    ", "    "}, person("Ann"), person("Bob")),
         {'d', 'd', KEY_ENTER, 'x'},
         "",
         {annSkips, "Bob's turn: White ○\n", "Bob's turn: White ○\n", "Bob's turn: White ○\n",
          annSkips, over + "0 | White ○: 3\nBob wins!\n" + anyKey},
         {2000}},
        {"computer moves twice only after the person's skip",
         position({"WB  ", "    ", "    ", "WB  "}, person("Ann"), computer(), 1),
         {'x'},
         "",
         {robot + "0, 2\n", annSkips, robot + "3, 2\n", annSkips,
          over + "0 | White ○: 6\nBOT wins!\n" + anyKey},
         {1000, 1000, 2000, 1000, 1000}},
        {"person and computer alternate",
         position(OPENING_4, person("Ann"), computer()),
         {'d', KEY_ENTER, 'q'},
         "Y\nN\n",
         {"Ann's turn: Black ●\n", "Ann's turn: Black ●\n", robot + "0, 0\n",
          "Ann's turn: Black ●\nDo you wanna quit the game? (Y/N): Y\nDo you wanna save the "
          "game? (Y/N): N\n"},
         {1000, 1000}},
        {"a computer on Black moves first",
         position({"BW  ", "    ", "    ", "    "}, computer(), person("Bob")),
         {'x'},
         "",
         {robot + "0, 2\n", "Bob has no valid moves. Turn skipped.\n",
          over + "3 | White ○: 0\nBOT wins!\n" + anyKey},
         {1000, 1000}},
    };
    for (const Case& c : cases) {
        TempDir fresh;
        loadStatistics();
        ScriptedTerminal term;
        term.keys(c.keys);
        term.type(c.typed);
        Game game = c.game;
        gameLoop(game);

        std::vector<std::string> statuses;
        for (const Frame& frame : frames(term.output())) statuses.push_back(plain(frame.after));
        EXPECT_EQ(statuses, c.statuses) << c.name;
        EXPECT_EQ(term.pauses(), c.pauses) << c.name;
        EXPECT_EQ(term.keysLeft(), 0u) << c.name;
    }
}

TEST_F(TurnLoop, ComputerAnnouncesItsSquareOverTheBoardBeforeIt) {
    ScriptedTerminal term;
    term.keys({'x'});
    Game game = position({"WB  ", "    ", "    ", "    "}, person("Ann"), computer(), 1);
    gameLoop(game);

    const std::vector<Frame> seen = frames(term.output());
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].cells[0], "WB  ");
    EXPECT_EQ(seen[0].cursorRow, -1);
    // Both texts are written over the same board, each after clearing the two rows. The new disk
    // appears only in the next frame.
    EXPECT_EQ(seen[0].after, statusAt(12, 2) + "Robot is thinking...\n" + statusAt(12, 2) +
                                 "Robot moved at: 0, 2\n");
    // White's disk at (0, 2) has turned the black one at (0, 1), which leaves Ann no disk and so
    // no move.
    EXPECT_EQ(seen[1].cells[0], "WWW ");
    EXPECT_EQ(seen[1].after, statusAt(12, 2) + "Ann has no valid moves. Turn skipped.\n");
    // The computer is not a person with a record; the person's loss counts.
    EXPECT_EQ(readFile("stats.txt"), "Ann 0 0 1 0 1\n");
}

// At Expert the computer thinks while "Robot is thinking..." is shown, for
// most of the second, and the pause after it takes only what is left, so
// the move still comes a second after the line: here a middle game, where
// the search runs to its time limit.
TEST_F(TurnLoop, ExpertThinksInsideTheSecondBeforeItsMove) {
    ScriptedTerminal term;
    Game game = position({"        ", "        ", "  WBB   ", "  BWBW  ", "  BWWB  ", "   BW   ",
                          "        ", "        "},
                         person("Ann"), computer(), 1);
    game.botDifficulty = BOT_EXPERT;
    const Game before = game;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(gameLoop(game), ScriptEnded);  // the script ends at Ann's turn
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();

    const std::string status = plain(frames(term.output()).at(0).after);
    int row = -1;
    int col = -1;
    ASSERT_EQ(
        std::sscanf(status.c_str(), "Robot is thinking...\nRobot moved at: %d, %d", &row, &col), 2)
        << status;
    EXPECT_TRUE(isValidMove(before, row, col, WHITE_DISK)) << row << ", " << col;
    // The line was out before the search began, and the pause is what the
    // search left of 1000 ms.
    ASSERT_EQ(term.pauses().size(), 2u);
    EXPECT_EQ(term.waitsWithUnsentOutput(), 0);
    EXPECT_LE(term.pauses()[0], 100) << "the search took most of the second";
    EXPECT_GE(term.pauses()[0] + took, 1000);
    EXPECT_EQ(term.pauses()[1], 1000);
}

TEST_F(TurnLoop, FillingTheLastSquareEndsTheGameAtOnce) {
    struct Case {
        std::vector<std::string> rows;
        int toMove;
        const char* result;
        const char* stats;
    };
    // A line in stats.txt is name, score, wins, losses, draws and games, the score being the
    // player's disks. In the last case Black has 6 disks; the one placed at (0, 0) and the one it
    // turns at (0, 1) make it 8 to 8.
    const Case cases[] = {
        {{" WBB", "BBBB", "BBBB", "BBBB"},
         0,
         "Black ●: 16 | White ○: 0\nAnn wins!\n",
         "Ann 16 1 0 0 1\nBob 0 0 1 0 1\n"},
        {{" BWW", "WWWW", "WWWW", "WWWW"},
         1,
         "Black ●: 0 | White ○: 16\nBob wins!\n",
         "Ann 0 0 1 0 1\nBob 16 1 0 0 1\n"},
        {{" WBB", "WWBB", "WBWB", "WWWW"},
         0,
         "Black ●: 8 | White ○: 8\nIt's a draw!\n",
         "Ann 8 0 0 1 1\nBob 8 0 0 1 1\n"},
    };
    for (const Case& c : cases) {
        TempDir fresh;
        // The table of players is shared by the whole program. Reading it again in the empty
        // directory drops the totals of the case before, which would otherwise be added to the
        // ones expected here.
        loadStatistics();
        ScriptedTerminal term;
        // Enter fills the last square and 'x' leaves the result screen. No key is needed for
        // another turn in between.
        term.keys({KEY_ENTER, 'x'});  // the cursor starts on the empty corner
        Game game = position(c.rows, person("Ann"), person("Bob"), c.toMove);
        gameLoop(game);

        const std::vector<Frame> seen = frames(term.output());
        ASSERT_EQ(seen.size(), 2u) << c.result;
        EXPECT_EQ(seen[1].cursorRow, -1) << c.result;
        for (const std::string& row : seen[1].cells) {
            EXPECT_EQ(row.find(' '), std::string::npos) << c.result;
        }
        EXPECT_EQ(seen[1].after, statusAt(12, 3) + "Game Over!\n" + c.result +
                                     "Press any key to return to menu...\n");
        // With no square left the result comes straight away, without a skip being announced.
        EXPECT_TRUE(term.pauses().empty()) << c.result;
        EXPECT_EQ(term.keysLeft(), 0u) << c.result;
        EXPECT_EQ(readFile("stats.txt"), c.stats) << c.result;
        EXPECT_NE(readFile("game_history.txt").find("Player 1: Ann"), std::string::npos);
    }
}

// What was typed while the game was recorded (waiting in the terminal, as a
// key pressed during a wait for the lock) is dropped before the prompt: the
// key pressed at the prompt is the one that leaves the result.
TEST_F(TurnLoop, KeysTypedWhileTheGameIsRecordedAreDropped) {
    TempDir fresh;
    loadStatistics();
    ScriptedTerminal term;
    term.keys({KEY_ENTER});
    term.bytes(" ");
    term.keys({'x'});
    Game game = position({" WBB", "BBBB", "BBBB", "BBBB"}, person("Ann"), person("Bob"), 0);
    gameLoop(game);
    EXPECT_EQ(term.keysLeft(), 0u) << "the prompt was answered by what was typed before it";
}

TEST_F(TurnLoop, TwoComputersPlayTheWholeGame) {
    for (const int level : {BOT_EASY, BOT_NORMAL, BOT_HARD}) {
        TempDir fresh;
        loadStatistics();
        ScriptedTerminal term;
        term.keys({'x'});
        Game game = position({"      ", "      ", "  WB  ", "  BW  ", "      ", "      "},
                             computer("Hal"), computer("Eve"));
        game.botDifficulty = level;
        gameLoop(game);

        const std::string output = term.output();
        const std::vector<Frame> seen = frames(output);
        ASSERT_FALSE(seen.empty());
        int black = 0;
        int white = 0;
        for (const std::string& row : seen.back().cells) {
            for (char cell : row) {
                black += cell == 'B';
                white += cell == 'W';
            }
        }
        const std::string counts =
            "Black ●: " + std::to_string(black) + " | White ○: " + std::to_string(white) + "\n";
        EXPECT_NE(seen.back().after.find("Game Over!\n" + counts), std::string::npos) << level;
        EXPECT_EQ(occurrences(output, "Robot moved at: "), black + white - 4) << level;
        EXPECT_EQ(occurrences(output, "'s turn"), 0) << level;
        EXPECT_EQ(term.keysLeft(), 0u) << level;
        // Two robot pauses per move, and the only other pauses are skips.
        int robotPauses = 0;
        for (int milliseconds : term.pauses()) robotPauses += milliseconds == 1000;
        EXPECT_EQ(robotPauses, 2 * (black + white - 4)) << level;
        EXPECT_EQ(countDisks(game, 'B'), black) << level;
        EXPECT_EQ(countDisks(game, 'W'), white) << level;
        EXPECT_TRUE(black + white == 36 ||
                    (!hasAnyValidMove(game, 'B') && !hasAnyValidMove(game, 'W')))
            << level;
        EXPECT_EQ(readFile("stats.txt"), "") << level;  // computers keep no record
    }
}

// A 4 by 4 board needs 16 rows. In a shorter window every frame scrolls, so
// each one is drawn on an erased screen; in one tall enough, the board alone.
TEST_F(TurnLoop, AWindowTooShortForTheBoardIsErasedBeforeEachFrame) {
    // 15 is one row short and 16 fits exactly, so the two heights stand on either side of the
    // limit.
    for (const int rows : {15, 16}) {
        SCOPED_TRACE(rows);
        ScriptedTerminal term(rows);
        term.keys({'d', 'q'});
        term.type("Y\nN\n");
        Game game = position(OPENING_4, person("Ann"), person("Bob"));
        gameLoop(game);

        const std::string output = term.output();
        const std::size_t drawn = frames(output).size();
        ASSERT_EQ(drawn, 2u);
        std::size_t erased = 0;
        for (std::size_t at = output.find(CLEAR); at != std::string::npos;
             at = output.find(CLEAR, at + 1)) {
            ++erased;
        }
        // In the short window there is one erase for each board drawn, two here. At 16 rows there
        // must be none at all.
        EXPECT_EQ(erased, rows < 16 ? drawn : 0u);
    }
}

}  // namespace

// The widest line sets the width: the frame (4N+3 columns), a Y/N question
// with its answer, or a status line with a name in it, counted in the columns
// its characters take on screen.
TEST(TurnLoopWindow, TheBoardNeedsItsWidestLine) {
    const std::string longest(31, 'n');
    std::string tenWide;  // 山 ten times: 30 bytes, 20 columns
    for (int i = 0; i < 10; ++i) tenWide += "\xe5\xb1\xb1";
    struct Case {
        int size;
        const char* black;
        const char* white;
        int columns;
    };
    const Case cases[] = {
        {10, "Ann", "Bob", 43},
        {8, "Ann", "Bob", 37},                  // "Ann has no valid moves. Turn skipped."
        {8, "", "", 36},                        // "Do you wanna quit the game? (Y/N): y"
        {10, "Ann", longest.c_str(), 31 + 34},  // "<name> has no valid moves. Turn skipped."
        {10, "Zo\xc3\xab\xc3\xab\xc3\xab", "Bob", 43},
        {4, "\xc3\xab\xc3\xab\xc3\xab\xc3\xab\xc3\xab\xc3\xab\xc3\xab", "Bob", 7 + 34},
        {10, "Ann", tenWide.c_str(), 20 + 34},
        {10, "Zoe\xcc\x81", "Bob", 43},  // a combining accent takes no column
    };
    for (const Case& c : cases) {
        Game game = opening(c.size);
        game.player[0] = person(c.black);
        game.player[1] = person(c.white);
        EXPECT_EQ(boardColumnsNeeded(game), c.columns) << c.size << " " << c.black;
    }
}

// Every frame of a game, from a person's moves to the computer's and to the
// result, is out whole before the program waits, in one write.
TEST_F(TurnLoop, EachFrameLeavesInOneWriteBeforeTheWait) {
    ScriptedTerminal term;
    term.keys({'x', 'd', KEY_ENTER});
    Game game = position(OPENING_4, person("Ann"), computer());
    // The script ends at Ann's second turn.
    EXPECT_THROW(gameLoop(game), ScriptEnded);
    EXPECT_EQ(term.waitsWithUnsentOutput(), 0);
    EXPECT_EQ(term.pauses(), (std::vector<int>{1000, 1000}));
    const std::vector<int>& writes = term.writesBeforeWaits();
    ASSERT_EQ(writes.size(), 6u);
    for (std::size_t i = 0; i < writes.size(); ++i) EXPECT_EQ(writes[i], 1) << "wait " << i;
    // A key's frame is the board and its turn line together.
    EXPECT_EQ(term.writes()[1].rfind("\x1b[H", 0), 0u);
    EXPECT_NE(term.writes()[1].find("Ann's turn: Black ●\n"), std::string::npos);
}
