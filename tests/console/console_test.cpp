#include "console/console.h"

#include <gtest/gtest.h>

#include <climits>
#include <iostream>
#include <string>
#include <vector>

#include "console/bounded_read.h"
#include "console/line_editor.h"
#include "console/terminal.h"
#include "support/expected_bytes.h"
#include "support/scripted_terminal.h"

namespace {

// The screen of a wait that nothing redraws.
void drawNothing() {}

// Ctrl-L, as the terminal sends it.
constexpr int KEY_CTRL_L = 12;

// What is still unread of the typed text: what the last line read left in
// the input stream, then the lines the terminal has not given yet.
std::string unreadInput(const ScriptedTerminal& term) {
    std::streambuf& input = *std::cin.rdbuf();
    std::string held(static_cast<std::size_t>(input.in_avail()), '\0');
    input.sgetn(held.data(), static_cast<std::streamsize>(held.size()));
    return held + term.typedLeft();
}

// The erased rows stay in the output with the rest of the frame; the wait
// after it sends them.
TEST(Console, ClearLinesBelowErasesEachRowWithoutSendingIt) {
    ScriptedTerminal term;
    clearLinesBelow(10, 3);
    EXPECT_EQ(term.output(), "\x1b[10;0H\x1b[2K\x1b[11;0H\x1b[2K\x1b[12;0H\x1b[2K");
    EXPECT_TRUE(term.writes().empty());
}

// The sequence is whole at the ends of an int's range, where both numbers
// take their most characters.
TEST(Console, MoveToWritesWholeSequenceForAnyPosition) {
    const struct {
        int row;
        int col;
        const char* sequence;
    } cases[] = {
        {1, 0, "\x1b[1;0H"},
        {24, 80, "\x1b[24;80H"},
        {INT_MIN, INT_MIN, "\x1b[-2147483648;-2147483648H"},
        {INT_MAX, INT_MIN, "\x1b[2147483647;-2147483648H"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sequence);
        ScriptedTerminal term;
        moveTo(c.row, c.col);
        EXPECT_EQ(term.output(), c.sequence);
    }
}

// The typed line is shown as the game echoes it; a refused answer leaves the
// rest of its line for the question asked again, and the line end after the
// answer taken goes with it.
TEST(Console, AskYesNoRepeatsUntilYOrN) {
    const std::string asked = "Save? (Y/N): ";
    const std::string refused = "Invalid input. Please enter Y or N.\n";
    struct Case {
        const char* typed;
        bool answer;
        std::string shown;
        const char* rest;  // what stays for the next line read
    };
    const Case cases[] = {
        {"x y\n", true, asked + "x y\n" + refused + asked, ""},
        {"y\n", true, asked + "y\n", ""},
        {"Y\n", true, asked + "Y\n", ""},
        {"n\n", false, asked + "n\n", ""},
        {"N\n", false, asked + "N\n", ""},
        {"\n\n  \tn\n", false, asked + "\n\n  n\n", ""},  // the tab is a control byte
        {"yes\n", true, asked + "yes\n", "es\n"},
        {"1\n?\nq n\n", false,
         asked + "1\n" + refused + asked + "?\n" + refused + asked + "q n\n" + refused + asked, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedTerminal term;
        term.type(c.typed);
        EXPECT_EQ(askYesNo("Save?", drawNothing), c.answer);
        EXPECT_EQ(term.output(), c.shown);
        EXPECT_EQ(unreadInput(term), c.rest);
    }
}

// The end of the input ends the program (the scripted terminal throws where
// the real one exits) instead of asking for ever.
TEST(Console, AskYesNoAtTheEndOfInputEnds) {
    for (const char* typed : {"", "\n  \n", "x\n"}) {
        SCOPED_TRACE(typed);
        ScriptedTerminal term;
        term.type(typed);
        EXPECT_THROW(askYesNo("Quit?", drawNothing), ScriptEnded);
        // The question and the echo were on the screen before the read that
        // found the end.
        EXPECT_EQ(term.waitsWithUnsentOutput(), 0);
        std::string sent;
        for (const std::string& write : term.writes()) sent += write;
        EXPECT_EQ(sent, term.output());
        EXPECT_EQ(sent.rfind("Quit? (Y/N): ", 0), 0u);
    }
}

// A resize during a Y/N question draws the screen again with every answer
// refused so far under it and the question once more, where the person then
// answers; a word read draws its screen alone, with what is typed so far,
// and the line goes on from there.
TEST(Console, ALineReadRedrawnShowsItsQuestionRefusalsAndTypedText) {
    const auto drawBoard = [] { std::cout << "board\n"; };
    ScriptedTerminal term(24, 80);
    term.type("x\n");
    term.resize(30, 100);
    term.type("y\n");
    EXPECT_TRUE(askYesNo("Save?", drawBoard));
    const std::string asked = "Save? (Y/N): ";
    const std::string refused = "Invalid input. Please enter Y or N.\n";
    EXPECT_EQ(term.takeOutput(), asked + "x\n" + refused + asked + CLEAR + "board\n" + asked +
                                     "\n" + refused + asked + "y\n");
    EXPECT_EQ(consoleRows(), 30);
    term.type("Zo\xc3\xab");
    term.resize(24, 80);
    term.keys({KEY_CTRL_L});
    term.type("y\n");
    EXPECT_EQ(readWord(drawBoard), "Zo\xc3\xaby");
    const std::string redrawn = CLEAR + "board\nZo\xc3\xab";
    EXPECT_EQ(term.output(), "Zo\xc3\xab" + redrawn + redrawn + "y\n");
}

// Tabs are control bytes, dropped; bytes above 0x7F that are no character
// are text all the same, shown as '?'.
TEST(Console, ReadWordTakesOneWordAndLeavesTheRest) {
    ScriptedTerminal term;
    term.type("  \n\t Ann Bob\nZo\xc3\xab \xff\xfe\n");
    EXPECT_EQ(readWord(drawNothing), "Ann");
    EXPECT_EQ(readWord(drawNothing), "Bob");
    EXPECT_EQ(readWord(drawNothing), "Zo\xc3\xab");
    EXPECT_EQ(readWord(drawNothing), "\xff\xfe");
    EXPECT_EQ(term.output(), "  \n Ann Bob\nZo\xc3\xab ??\n");
    EXPECT_EQ(unreadInput(term), "");
}

// A word is kept to its bound, the line to MAX_LINE_LENGTH: what is typed
// past that is dropped unseen.
TEST(Console, ReadWordBoundsAnOverlongWordAndLine) {
    ScriptedTerminal term;
    term.type(std::string(1000, 'a') + " next\n");
    EXPECT_EQ(readWord(drawNothing), std::string(MAX_WORD_LENGTH, 'a'));
    // The excess is dropped with the word, not served as the next one.
    EXPECT_EQ(readWord(drawNothing), "next");

    term.takeOutput();
    term.type("b " + std::string(MAX_LINE_LENGTH, 'c') + "\n");
    EXPECT_EQ(readWord(drawNothing), "b");
    EXPECT_EQ(term.output(), "b " + std::string(MAX_LINE_LENGTH - 2, 'c') + "\n");
}

TEST(Console, ReadWordAtTheEndOfInputEnds) {
    for (const char* typed : {"", " \n\t\n"}) {
        ScriptedTerminal term;
        term.type(typed);
        EXPECT_THROW(readWord(drawNothing), ScriptEnded) << '"' << typed << '"';
    }
}

TEST(Console, ReadIntFallsBackAndRecovers) {
    struct Case {
        const char* typed;
        std::vector<int> values;  // successive reads, fallback -7
        const char* rest;
    };
    const Case cases[] = {
        {"abc\n6\n", {-7, 6}, ""},   {"5 abc\n", {5}, " abc\n"},
        {"\n  8\n", {8}, ""},        {"-3\n", {-3}, ""},
        {"4x\n9\n", {4, -7, 9}, ""}, {"99999999999 junk\n10\n", {-7, 10}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedTerminal term;
        term.type(c.typed);
        for (int expected : c.values) EXPECT_EQ(readInt(-7, drawNothing), expected);
        EXPECT_EQ(unreadInput(term), c.rest);
    }
}

TEST(Console, ReadIntAtTheEndOfInputEnds) {
    for (const char* typed : {"", "\n\n", "abc"}) {
        ScriptedTerminal term;
        term.type(typed);
        EXPECT_THROW(readInt(0, drawNothing), ScriptEnded) << '"' << typed << '"';
    }
}

TEST(Console, WaitForKeyTakesOneCodeOfAPair) {
    ScriptedTerminal term;
    term.keys({224, 72, 'q'});
    waitForKey(drawNothing);
    EXPECT_EQ(readKey(drawNothing), 72);
    EXPECT_EQ(term.keysLeft(), 1u);
}

// A resize, a resume or Ctrl-L does not end a key wait: the screen that waits
// is drawn again on a cleared console and the wait goes on; the screen never
// sees a code for it.
TEST(Console, KeyWaitsRedrawTheirScreenAndWaitOn) {
    const auto drawName = [](const char* name) { std::cout << name << "\n"; };
    ScriptedTerminal term;
    term.keys({KEY_REDRAW, 'x', KEY_CTRL_L, KEY_REDRAW, KEY_PREFIX, KEY_LEFT, KEY_REDRAW, 'l'});
    waitForKey([&] { drawName("waiting"); });
    EXPECT_EQ(readKey([&] { drawName("reading"); }), KEY_PREFIX);
    EXPECT_EQ(readKey([&] { drawName("second code"); }), KEY_LEFT);
    EXPECT_EQ(readKey([&] { drawName("after it"); }), 'l');
    EXPECT_EQ(term.output(), CLEAR + "waiting\n" + CLEAR + "reading\n" + CLEAR + "reading\n" +
                                 CLEAR + "after it\n");
    EXPECT_EQ(term.keysLeft(), 0u);
}

// A drawing that says its wait is over (a notice whose cause has gone) ends
// the wait as a key would, with a code no screen uses; one that says to wait
// on is drawn and waits, like one that says nothing.
TEST(Console, ADrawingCanEndItsWait) {
    ScriptedTerminal term;
    term.keys({KEY_REDRAW, KEY_REDRAW, 'k'});
    int drawings = 0;
    const auto drawTwice = [&drawings] {
        std::cout << "drawing " << ++drawings << "\n";
        return drawings < 2 ? AfterDrawing::WAIT_ON : AfterDrawing::END_WAIT;
    };
    EXPECT_EQ(readKey(drawTwice), NO_KEY);
    EXPECT_EQ(term.output(), CLEAR + "drawing 1\n" + CLEAR + "drawing 2\n");
    EXPECT_EQ(readKey(drawTwice), 'k');
}

TEST(Console, KeyWaitsSendTheOutputBeforeTheyWait) {
    ScriptedTerminal term;
    std::cout << "Press any key";
    // No key scripted: the read throws, so only a write before it is seen.
    EXPECT_THROW(waitForKey(drawNothing), ScriptEnded);
    EXPECT_EQ(term.writes(), std::vector<std::string>{"Press any key"});
    EXPECT_EQ(term.waitsWithUnsentOutput(), 0);
}

}  // namespace
