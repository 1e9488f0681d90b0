// The program driven by a script on a pipe instead of a terminal: keys and
// lines come from the one stream in order, and its end ends the program.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "journey.h"
#include "pty_session.h"
#include "support/board_fixture.h"
#include "support/expected_bytes.h"

namespace {

TEST(E2ePipes, UpAndEnterExitWithStatusZero) {
    const PipeRun run = runWithPipes("\x1b[A\r");
    ASSERT_TRUE(run.ended) << "still running";
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    const std::string start = CLEAR + "\x1b[?25l" + CLEAR;
    EXPECT_EQ(run.output.substr(0, start.size()), start);
    const std::string exitSelected = "\x1b[17;3H" + SELECTED_COLOURS + "  Exit  \x1b[0m";
    ASSERT_GE(run.output.size(), exitSelected.size() + CLEAR.size());
    EXPECT_EQ(run.output.substr(run.output.size() - exitSelected.size() - CLEAR.size()),
              exitSelected + CLEAR);
}

// The pipe stays open between the keys: Up arrives whole, Enter long after
// it, and the Up must not have been taken for a lone Esc meanwhile.
TEST(E2ePipes, KeysWithAPauseBetweenThemChooseExit) {
    const PipeRun run = runWithPipes("\x1b[A", "\r");
    ASSERT_TRUE(run.ended) << "still running";
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
    EXPECT_EQ(run.output.find("NEW GAME"), std::string::npos);
}

TEST(E2ePipes, KeysAndLinesOfAScriptAreTakenInOrder) {
    const PipeRun run = runWithPipes("\r2Ann\nBob\n4\nnqY\nN\x1b[A\r");
    ASSERT_TRUE(run.ended) << "still running";
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
    const std::size_t turn = run.output.find("Ann's turn: Black ●\n");
    const std::size_t save = run.output.find("Do you wanna save the game? (Y/N): ");
    EXPECT_NE(turn, std::string::npos);
    EXPECT_NE(save, std::string::npos);
    EXPECT_LT(turn, save);
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// A line end right after an item (LF or CR LF) goes with it, at every
// prompt, so "N", "N\n" and "N\r\n" behave alike: the save question's line
// end is no Enter at the menu, the size's none at the hints question. The
// script ends at the menu's Exit, its New Game opened once.
TEST(E2ePipes, AnItemsLineEndGoesWithItAtEveryPrompt) {
    for (const std::string end : {"", "\n", "\r\n"}) {
        // Without a line end, the names still need a space between them.
        const std::string between = end.empty() ? " " : end;
        const PipeRun run = runWithPipes("\r2Ann" + between + "Bob" + between + "4" + end + "nq" +
                                         "Y" + end + "N" + end + "\x1b[A\r");
        const std::string shown = testing::PrintToString(end);
        ASSERT_TRUE(run.ended) << shown << " left it running";
        ASSERT_TRUE(WIFEXITED(run.status)) << shown;
        EXPECT_EQ(WEXITSTATUS(run.status), 0) << shown;
        EXPECT_EQ(occurrences(run.output, "NEW GAME"), 1u) << shown;
        EXPECT_EQ(occurrences(run.output, "Do you want to Enable the move hints? (Y/N)"), 1u)
            << shown;
        EXPECT_EQ(occurrences(run.output, "Invalid input."), 0u) << shown;
        EXPECT_EQ(occurrences(run.output, "Ann's turn: Black "), 1u) << shown;
    }
}

// What follows an item on its line stays for the next read: a refused Y/N
// answer leaves the rest of its line to the question asked again, and two
// names on one line fill both prompts.
TEST(E2ePipes, TheRestOfALineStaysForTheNextRead) {
    const PipeRun run = runWithPipes("\r2Ann Bob\r\n4\r\nnqx y\r\nN\r\n\x1b[A\r");
    ASSERT_TRUE(run.ended) << "still running";
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
    EXPECT_EQ(occurrences(run.output, "Invalid input. Please enter Y or N."), 1u);
    EXPECT_EQ(occurrences(run.output, "Do you wanna save the game? (Y/N): "), 1u);
    EXPECT_EQ(occurrences(run.output, "Invalid board size."), 0u);
    EXPECT_EQ(occurrences(run.output, "Ann's turn: Black "), 1u);
}

// A script's names lose their control bytes as typed ones do: an escape
// sequence inside a word goes whole, and a word of nothing else is no name.
TEST(E2ePipes, AScriptsNamesHoldNoControlBytes) {
    const PipeRun run = runWithPipes("\r2\x1b[A\nA\x1b]0;x\x07nn\tBob\n4\nnqY\nN\n\x1b[A\r");
    ASSERT_TRUE(run.ended) << "still running";
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
    EXPECT_EQ(occurrences(run.output, "Ann's turn: Black "), 1u) << run.output;
}

// A byte that arrives right after a lone Esc is not lost to the next line
// read: the Esc ends the key wait after "Invalid board size.", and the 6 is
// the size typed next.
TEST(E2ePipes, ByteAfterALoneEscStaysForTheNextLine) {
    const PipeRun run = runWithPipes(
        "\r2Ann\nBob\nabc\n\x1b"
        "6\nnqY\nN\x1b[A\r");
    ASSERT_TRUE(run.ended) << "still running";
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
    EXPECT_NE(run.output.find("Invalid board size.\n"), std::string::npos);
    EXPECT_NE(run.output.find("   0   1   2   3   4   5   \x1b[0m\n"), std::string::npos)
        << "no 6 by 6 board";
}

// A whole game from a script, its result left by the script's next key: a
// script's keys are its own, never dropped as keys typed ahead at a terminal
// are after a recording.
TEST(E2ePipes, AScriptsKeyAfterAGameLeavesTheResult) {
    std::vector<Move> moves;
    ASSERT_TRUE(findLineOfPlay(opening(4), Skips::NEVER, moves));
    std::string script = "\r2Ann\nBob\n4\nn";
    for (std::size_t i = 0; i < moves.size(); ++i) {
        script += placeAt(moves[i].first, moves[i].second, static_cast<int>(i));
    }
    const PipeRun run = runWithPipes(script + " \x1b[A\r");
    ASSERT_TRUE(run.ended) << "still running";
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
    EXPECT_NE(run.output.find("Press any key to return to menu..."), std::string::npos);
}

// Wherever the script runs out (a menu key, half a cursor key, a name, a Y/N
// answer, a turn's key), the program ends at once with status 1.
TEST(E2ePipes, ScriptThatEndsEarlyEndsTheProgramWithStatusOne) {
    for (const char* script : {"", "\x1b[B", "\x1b[", "\x1b", "\r2Ann", "\r2Ann\nBob\n4\nn",
                               "\r2Ann\nBob\n4\nnq", "\r2Ann\nBob\nabc"}) {
        const PipeRun run = runWithPipes(script);
        ASSERT_TRUE(run.ended) << testing::PrintToString(script) << " left it running";
        ASSERT_TRUE(WIFEXITED(run.status)) << testing::PrintToString(script) << run.status;
        EXPECT_EQ(WEXITSTATUS(run.status), 1) << testing::PrintToString(script);
    }
}

}  // namespace
