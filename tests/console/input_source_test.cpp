// The program's input over the scripted terminal's bytes: the terminal's
// answers that are still owed when a line is read or the program ends, and
// the keys typed among them.
#include "console/input_source.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "support/scripted_terminal.h"

namespace {

void drawNothing() {}

// The terminal's two answers: a dark background, the palette the tests
// draw in anyway, and the device attributes, the last one. Both are given,
// since an attributes answer alone would tell that the background is not
// known, and change the palette for every test after this one.
constexpr const char* ANSWERS = "\x1b]11;rgb:0000/0000/0000\x1b\\\x1b[?62;22c";

// The end of the program takes the answers still owed off the input before
// the terminal is restored, so that none lands at the shell's prompt.
TEST(Input, TheEndTakesTheAnswersStillOwed) {
    ScriptedTerminal term(24, 80, ScriptedInput::ANSWERING_TERMINAL);
    EXPECT_EQ(term.output(), "\x1b]11;?\x1b\\\x1b[c");
    EXPECT_TRUE(term.answersOwed());
    term.bytes(ANSWERS);
    try {
        consoleExit(0);
    } catch (const ScriptEnded& ended) {
        EXPECT_EQ(ended.status, 0);
    }
    EXPECT_EQ(term.keysLeft(), 0u);
    EXPECT_FALSE(term.answersOwed());
}

// A cursor key typed while the answers are still due, just before a line
// read, goes to the line whole, as line mode would have taken its bytes: its
// second code is not left behind for the key read after the line.
TEST(Input, ACursorKeyTypedBeforeTheAnswersGoesWholeToTheLine) {
    ScriptedTerminal term(24, 80, ScriptedInput::ANSWERING_TERMINAL);
    term.bytes("\x1b[A");
    term.bytes(ANSWERS);
    term.type("Ann\n");
    term.keys({'q'});
    EXPECT_EQ(readWord(drawNothing), "\x1b[AAnn");
    EXPECT_FALSE(term.answersOwed());
    EXPECT_EQ(readKey(drawNothing), 'q');
}

// Without answers due, what was typed ahead of a line read joins the line,
// and a key pressed after it is read as a key.
TEST(Input, KeysTypedAheadJoinTheLine) {
    ScriptedTerminal term(24, 80);
    EXPECT_FALSE(term.answersOwed());
    term.bytes("Bo");
    term.type("b\n");
    term.keys({'x'});
    EXPECT_EQ(readWord(drawNothing), "Bob");
    EXPECT_EQ(readKey(drawNothing), 'x');
}

}  // namespace
