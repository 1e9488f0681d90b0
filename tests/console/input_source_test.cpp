// The program's input over the scripted terminal's bytes: the terminal's
// answers, wherever they arrive, and the keys typed among them.
#include "console/input_source.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "support/expected_bytes.h"
#include "support/scripted_terminal.h"

namespace {

void drawNothing() {}

// The terminal's two answers: a dark background, the palette the tests
// draw in anyway, and the device attributes, the last one. Both are given,
// since an attributes answer alone would tell that the background is not
// known, and change the palette for every test after this one.
constexpr const char* ANSWERS = "\x1b]11;rgb:0000/0000/0000\x1b\\\x1b[?62;22c";

// What the screen shows at the end: the output after its last clear (an
// answer that settles the palette draws the screen again), checked to hold
// no byte of an answer or a cursor key.
std::string shownAtTheEnd(const std::string& output) {
    EXPECT_EQ(output.find("\x1b]"), std::string::npos) << output;
    EXPECT_EQ(output.find("rgb"), std::string::npos) << output;
    EXPECT_EQ(output.find("[?"), std::string::npos) << output;
    EXPECT_EQ(output.find("[A"), std::string::npos) << output;
    const std::size_t clear = output.rfind(CLEAR);
    return clear == std::string::npos ? output : output.substr(clear + CLEAR.size());
}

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
// read, is no text: it leaves nothing in the line, and no second code behind
// for the key read after the line. The answers are taken out as they come.
TEST(Input, ACursorKeyTypedBeforeTheAnswersLeavesNothing) {
    ScriptedTerminal term(24, 80, ScriptedInput::ANSWERING_TERMINAL);
    term.takeOutput();
    term.bytes("\x1b[A");
    term.bytes(ANSWERS);
    term.type("Ann\n");
    term.keys({'q'});
    EXPECT_EQ(readWord(drawNothing), "Ann");
    EXPECT_FALSE(term.answersOwed());
    EXPECT_EQ(readKey(drawNothing), 'q');
    EXPECT_EQ(shownAtTheEnd(term.output()), "Ann\n");
}

// The answers arriving in the middle of a line are taken out of it, and
// never shown; the line goes on around them (drawn again with its prompt
// when they settle the palette).
TEST(Input, AnswersInTheMiddleOfALineAreNoText) {
    ScriptedTerminal term(24, 80, ScriptedInput::ANSWERING_TERMINAL);
    term.takeOutput();
    term.type("An");
    term.bytes(ANSWERS);
    term.type("n Bob\n");
    EXPECT_EQ(readWord(drawNothing), "Ann");
    EXPECT_EQ(readWord(drawNothing), "Bob");
    EXPECT_FALSE(term.answersOwed());
    EXPECT_EQ(shownAtTheEnd(term.output()), "Ann Bob\n");
}

// Once the attributes answer is in, a background answer was typed or pasted:
// at a key wait and in a line alike it is dropped, switching no palette and
// drawing nothing again.
TEST(Input, ABackgroundAnswerAfterTheQuestionsChangesNothing) {
    const std::string light = "\x1b]11;rgb:ffff/ffff/ffff\x07";
    ScriptedTerminal term(24, 80, ScriptedInput::ANSWERING_TERMINAL);
    term.bytes(ANSWERS);
    term.keys({'x'});
    EXPECT_EQ(readKey(drawNothing), 'x');
    term.takeOutput();
    term.bytes(light);
    term.keys({'q'});
    EXPECT_EQ(readKey(drawNothing), 'q');
    term.type("Ann");
    term.bytes(light);
    term.type("\n");
    EXPECT_EQ(readWord(drawNothing), "Ann");
    EXPECT_EQ(term.output(), "Ann\n");
}

// Without answers due, what was typed ahead of a line read joins the line
// and is shown, and a key pressed after it is read as a key.
TEST(Input, KeysTypedAheadJoinTheLineAndAreShown) {
    ScriptedTerminal term(24, 80);
    EXPECT_FALSE(term.answersOwed());
    term.bytes("Bo");
    term.type("b\n");
    term.keys({'x'});
    EXPECT_EQ(readWord(drawNothing), "Bob");
    EXPECT_EQ(readKey(drawNothing), 'x');
    EXPECT_EQ(term.output(), "Bob\n");
}

}  // namespace
