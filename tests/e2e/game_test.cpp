// Whole games in the real program: a two-player game to its end and its
// records, the computer's answer, and keys typed during the pauses.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "journey.h"
#include "pty_session.h"
#include "rules/rules.h"
#include "screen_model.h"
#include "screens.h"
#include "support/board_fixture.h"

namespace {

bool isFull(const Game& game) {
    return countDisks(game, 'B') + countDisks(game, 'W') == game.size * game.size;
}

TEST(E2eGame, TwoPlayerGameRunsToItsResultAndIsRecorded) {
    // A line of play in which a side is skipped and the game goes on after
    // the skip's pause.
    Game game = opening(4);
    std::vector<Move> moves;
    ASSERT_TRUE(findLineOfPlay(game, Skips::AT_LEAST_ONCE, moves));

    PtySession session;
    session.readUntil(menuDrawn());
    startTwoPlayerGame(session, "Ann", "Bob", 4, false);

    // Replays the plan, expecting what the turn loop shows at each pass.
    std::size_t next = 0;
    for (;;) {
        const char disk = diskToMove(game);
        const std::string name = game.player[game.currentPlayer].name;
        if (!hasAnyValidMove(game, disk)) {
            session.readUntil(name + " has no valid moves. Turn skipped.\r\n");
            game.currentPlayer = 1 - game.currentPlayer;
            if (!hasAnyValidMove(game, opponentDisk(disk))) break;
            // A key typed during the skip's pause waits unseen for the next turn.
            const std::size_t from = session.seen;
            session.send("x");
            session.readUntil(turnLine(game.player[game.currentPlayer].name, opponentDisk(disk)));
            EXPECT_EQ(session.output.find('x', from), std::string::npos) << "the key was echoed";
            continue;
        }
        if (next > 0) session.readUntil(turnLine(name, disk));
        ASSERT_LT(next, moves.size());
        const Move move = moves[next];
        session.send(placeAt(move.first, move.second, static_cast<int>(next)));
        applyMove(game, move.first, move.second, disk);
        game.currentPlayer = 1 - game.currentPlayer;
        ++next;
        if (isFull(game)) break;
    }
    EXPECT_EQ(next, moves.size());

    const int black = countDisks(game, 'B');
    const int white = countDisks(game, 'W');
    const std::string winner = black > white   ? "Ann wins!\n"
                               : white > black ? "Bob wins!\n"
                                               : "It's a draw!\n";
    const std::string result = "\x1b[12;0HGame Over!\nBlack ●: " + std::to_string(black) +
                               " | White ○: " + std::to_string(white) + "\n" + winner +
                               "Press any key to return to menu...\n";
    session.readUntil(onWire(result));
    session.send(" ");
    session.readUntil(menuDrawn());

    // One history record, and a statistics line for each person.
    const std::string history = session.file("game_history.txt");
    const std::string recordEnd = "Player 1: Ann | Score: " + std::to_string(black) +
                                  "\nPlayer 2: Bob | Score: " + std::to_string(white) +
                                  "\nWinner: " +
                                  (black > white   ? "Ann"
                                   : white > black ? "Bob"
                                                   : "Draw") +
                                  "\n------------------------\n";
    ASSERT_GT(history.size(), recordEnd.size());
    EXPECT_EQ(history.substr(0, 6), "Date: ");
    EXPECT_EQ(history.find('\n'), std::string("Date: Thu Jan  1 00:00:00 1970").size());
    EXPECT_EQ(history.substr(history.find('\n') + 1), recordEnd);
    const auto tally = [](int own, int other) {
        return std::string(own > other ? "1 0 0" : own < other ? "0 1 0" : "0 0 1");
    };
    EXPECT_EQ(session.file("stats.txt"),
              "Ann " + std::to_string(black) + " " + tally(black, white) + " 1\nBob " +
                  std::to_string(white) + " " + tally(white, black) + " 1\n");

    openEntry(session, 3);
    const std::string log = session.readUntil(onWire("← Prev | → Next | Q Back\n"));
    EXPECT_NE(log.find(onWire("Total Records: 1\nPage 1 / 1\n\n")), std::string::npos);
    EXPECT_NE(log.find(onWire(recordEnd)), std::string::npos);
    session.send("q");
    session.readUntil(menuDrawn());

    openEntry(session, 4);
    const std::string board = session.readUntil("Press any key to return...");
    const std::string leader = white > black ? "      Bob       " : "      Ann       ";
    EXPECT_NE(board.find("\x1b[38;5;220m  1   " + leader), std::string::npos) << board;
    EXPECT_NE(board.find("      Ann       "), std::string::npos);
    EXPECT_NE(board.find("      Bob       "), std::string::npos);
    session.send(" ");
    session.readUntil(menuDrawn());
}

// From the level screen of a single-player game for Ann: `level`, then an
// 8 by 8 board without hints, up to Ann's first turn.
void chooseLevelOnEightByEight(PtySession& session, char level) {
    session.readUntil(onWire("3. Hard\n4. Expert\n"));
    session.send(std::string(1, level));
    typeLine(session, "Enter board size (even numbers from 4 to 10): ", "8");
    session.readUntil(onWire("Do you want to Enable the move hints? (Y/N)\n"));
    session.send("n");
    session.readUntil(turnLine("Ann", 'B'));
}

TEST(E2eGame, ComputerAnswersAndKeysTypedWhileItThinksDoNotEcho) {
    PtySession session;
    session.readUntil(menuDrawn());
    openNewGame(session);
    session.send("1");
    // A typing slip corrected with Backspace: the game edits the line.
    session.readUntil("Enter your name: ");
    session.send("Anx\x7fn\r");
    EXPECT_EQ(session.readUntil("\r\n"), "Anx\b \bn\r\n");
    chooseLevelOnEightByEight(session, '2');

    session.send(placeAt(2, 3, 0));
    session.readUntil(onWire("Robot is thinking...\n"));
    const std::size_t from = session.seen;
    session.send("x");
    session.readUntil("\x1b[20;0HRobot moved at: 2, 2\r\n");
    session.readUntil(turnLine("Ann", 'B'));
    EXPECT_EQ(session.output.find('x', from), std::string::npos) << "the key was echoed";

    quitGame(session, false);
    EXPECT_FALSE(session.hasFile("saved_game.txt"));
    EXPECT_FALSE(session.hasFile("game_history.txt"));
}

// Expert, the fourth level, thinks inside the turn's second: its move comes
// one second after "Robot is thinking...", not a search's time later, and
// it is a legal square.
TEST(E2eGame, ExpertMovesOneSecondAfterItBeginsToThink) {
    PtySession session;
    session.readUntil(menuDrawn());
    openNewGame(session);
    session.send("1");
    typeLine(session, "Enter your name: ", "Ann");
    chooseLevelOnEightByEight(session, '4');

    session.send(placeAt(2, 3, 0));
    session.readUntil(onWire("Robot is thinking...\n"));
    const auto thinking = std::chrono::steady_clock::now();
    session.readUntil("\x1b[20;0HRobot moved at: ");
    const auto shown = std::chrono::steady_clock::now() - thinking;
    const std::string square = session.readUntil("\r\n");
    // After Black's (2,3), White may take (2,2), (2,4) or (4,2).
    EXPECT_TRUE(square == "2, 2\r\n" || square == "2, 4\r\n" || square == "4, 2\r\n") << square;
    EXPECT_GE(shown, std::chrono::milliseconds(900));
    EXPECT_LT(shown, std::chrono::milliseconds(1600)) << "the pause did not count the search";
    session.readUntil(turnLine("Ann", 'B'));
    quitGame(session, false);
}

// A NUL (Ctrl-Space) arriving together with Q is a control byte, dropped
// from the answer's line, not the end of the input. Answered No, the question
// is erased from the row under the turn line down, and the game goes on.
TEST(E2eGame, NulWithQIsDroppedAndNoErasesTheQuestion) {
    PtySession session;
    session.readUntil(menuDrawn());
    startTwoPlayerGame(session, "Ann", "Bob", 4, false);
    session.send(std::string("q") + '\0');
    typeLine(session, "Do you wanna quit the game? (Y/N): ", "n");
    const std::string back = session.readUntil(turnLine("Ann", 'B'));
    EXPECT_EQ(back.find("\x1b[13;0H\x1b[J"), 0u) << testing::PrintToString(back);
    session.send("d");
    session.readUntil(turnLine("Ann", 'B'));
}

// Keys typed after an answer's line are keys, even when they arrive with it:
// the refused "x" leaves the rest of its line, " n", to answer the question
// asked again; "d" after that line moves the cursor, and the next Q asks
// afresh instead of finding "d" there as its answer.
TEST(E2eGame, AKeyTypedAfterAnAnsweredLineGoesToTheKeyRead) {
    PtySession session(24, 80);
    ScreenModel screen(24, 80);
    session.readUntil(menuDrawn());
    startTwoPlayerGame(session, "Ann", "Bob", 4, false);
    session.send("qx n\rd");
    session.readUntil(turnLine("Ann", 'B'));  // drawn again after the No
    session.readUntil(turnLine("Ann", 'B'));  // and after the move
    screen.update(session);
    EXPECT_EQ(screen.cell(2, 7).background, WHITE) << "the cursor is not on (0, 1)";

    session.send("q");
    typeLine(session, "Do you wanna quit the game? (Y/N): ", "n");
    session.readUntil(turnLine("Ann", 'B'));
}

// A NUL typed just after Q, while the game has taken the Q but not yet
// begun its question, waits in the terminal and is dropped from the line
// like any control byte: the answer typed then is the answer.
TEST(E2eGame, NulTypedRightAfterQIsDroppedFromTheAnswer) {
    if (!PRELOAD_APPLIES) GTEST_SKIP() << NO_PRELOAD;
    SessionOptions options;
    options.preload = HOLD_AFTER_Q;
    PtySession session(30, 80, options);
    session.readUntil(menuDrawn());
    startTwoPlayerGame(session, "Ann", "Bob", 4, false);
    session.send("q");
    for (int waited = 0; !session.hasFile("held") && waited < WAIT_MS; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(session.hasFile("held"));
    session.send(std::string(1, '\0'));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // into the terminal's queue
    std::ofstream(session.dir + "/go").flush();
    typeLine(session, "Do you wanna quit the game? (Y/N): ", "n");
    session.readUntil(turnLine("Ann", 'B'));
}

}  // namespace
