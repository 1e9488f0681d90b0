// Lines typed at the game's prompts in a terminal, edited and echoed by the
// game itself: text typed ahead is shown and kept, the terminal's answers
// never become text, control bytes never reach a name, and Backspace takes
// off a whole character.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "journey.h"
#include "pty_session.h"
#include "screen_model.h"

namespace {

constexpr const char* ATTRIBUTES_ANSWER = "\x1b[?62;22c";

// From the first turn: quits with a save, and returns the saved file once
// the menu is back (in whichever palette).
std::string savedAfterQuitting(PtySession& session, std::string_view first) {
    session.readUntil(turnLine(first, 'B'));
    answerQuit(session, true);
    session.readUntil("  Exit  \x1b[0m");
    return session.file("saved_game.txt");
}

// Nothing of a terminal's answer, nor of an escape sequence typed, was
// written back: the game writes only its own questions.
void expectNoAnswerShown(const PtySession& session) {
    for (const char* part : {"rgb", "62;22c", "\x1b]11;r", "\x1b[A"}) {
        EXPECT_EQ(session.output.find(part), std::string::npos) << testing::PrintToString(part);
    }
}

// A terminal that never answers the attributes question: the keys typed
// ahead of the first prompt, before the game has drawn it, are the name,
// and are shown after it.
TEST(E2eLineInput, TextTypedAheadIsShownAndIsTheName) {
    SessionOptions options;
    options.background = nullptr;
    options.answersAttributes = false;
    PtySession session(30, 80, options);
    session.readUntil(menuDrawn());
    session.send(std::string(ENTER) + "2Ann\r");
    session.readUntil("Enter Player 1 name: ");
    EXPECT_EQ(session.readUntil(onWire("Ann\n")), onWire("Ann\n"));
    typeLine(session, "Enter Player 2 name: ", "Bob");
    typeLine(session, "Enter board size (even numbers from 4 to 10): ", "4");
    session.send("n");
    EXPECT_NE(savedAfterQuitting(session, "Ann").find("\nAnn\n0\nBob\n0\n"), std::string::npos);
}

// The answers arriving late, in the middle of the first name (over a slow
// link), are taken out of it: never shown, never in a file. The background
// they tell still counts, and the prompt is drawn again with the text so far.
TEST(E2eLineInput, LateAnswersInTheFirstNameAreNoText) {
    for (const int lateMs : {150, 600}) {
        SCOPED_TRACE(lateMs);
        SessionOptions options;
        options.background = nullptr;
        options.answersAttributes = false;
        PtySession session(30, 80, options);
        session.readUntil(menuDrawn());
        reachFirstNamePrompt(session);
        session.send("An");
        session.readUntil("An");
        std::this_thread::sleep_for(std::chrono::milliseconds(lateMs));
        session.answerBackground(LIGHT_BACKGROUND);
        session.send(ATTRIBUTES_ANSWER);
        session.readUntil(CLEAR + onWire("[Two Player]\n\nEnter Player 1 name: An"));
        session.send("n\r");
        session.readUntil(onWire("n\n"));
        typeLine(session, "Enter Player 2 name: ", "Bob");
        typeLine(session, "Enter board size (even numbers from 4 to 10): ", "4");
        session.send("n");
        const std::string saved = savedAfterQuitting(session, "Ann");
        EXPECT_NE(saved.find("\nAnn\n0\nBob\n0\n"), std::string::npos) << saved;
        EXPECT_EQ(saved.find('\x1b'), std::string::npos);
        expectNoAnswerShown(session);
    }
}

// A pasted escape sequence and the cursor keys leave nothing in a name.
TEST(E2eLineInput, APastedEscapeAndACursorKeyLeaveNothingInAName) {
    PtySession session;
    session.readUntil(menuDrawn());
    reachFirstNamePrompt(session);
    session.send("Ann\x1b]11;rgb:ffff/ffff/ffff\x07" + std::string(UP) + "\r");
    EXPECT_EQ(session.readUntil(onWire("Ann\n")), onWire("Ann\n"));
    session.readUntil("Enter Player 2 name: ");
    session.send("Bo" + std::string(LEFT) + "b\r");
    EXPECT_EQ(session.readUntil(onWire("Bob\n")), onWire("Bob\n"));
    typeLine(session, "Enter board size (even numbers from 4 to 10): ", "4");
    session.send("n");
    const std::string saved = savedAfterQuitting(session, "Ann");
    EXPECT_NE(saved.find("\nAnn\n0\nBob\n0\n"), std::string::npos) << saved;
    expectNoAnswerShown(session);
}

// Backspace takes off a wide character whole, screen and line alike; two
// names typed on one line fill both prompts.
TEST(E2eLineInput, BackspaceOverAWideCharacterAndTwoNamesOnOneLine) {
    PtySession session(30, 80);
    ScreenModel screen(30, 80);
    session.readUntil(menuDrawn());
    reachFirstNamePrompt(session);
    session.send("Zo\xe4\xb8\x96");
    session.readUntil("Zo\xe4\xb8\x96");
    session.send("\x7f");
    session.readUntil("\b\b  \b\b");
    screen.update(session);
    EXPECT_EQ(screen.row(2), "Enter Player 1 name: Zo");
    EXPECT_EQ(screen.cursorCol(), 23);
    session.send("\xc3\xab Bob\r");
    session.readUntil(onWire("\xc3\xab Bob\n"));
    session.readUntil("Enter Player 2 name: ");
    typeLine(session, "Enter board size (even numbers from 4 to 10): ", "4");
    session.send("n");
    const std::string saved = savedAfterQuitting(session, "Zo\xc3\xab");
    EXPECT_NE(saved.find("\nZo\xc3\xab\n0\nBob\n0\n"), std::string::npos) << saved;
}

}  // namespace
