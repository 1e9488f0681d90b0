// Every way out of the running program hands the terminal back as it found
// it, and Ctrl-Z suspends and resumes with the keys working.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <string>

#include "journey.h"
#include "pty_session.h"

namespace {

const std::string SHOW_CURSOR = "\x1b[?25h";

bool inKeyMode(const termios& modes) {
    return (modes.c_lflag & (ECHO | ICANON)) == 0;
}

struct Ending {
    const char* name;
    const char* keys;  // typed at the terminal, or null to send `signal` directly
    int signal;
};

void PrintTo(const Ending& ending, std::ostream* out) {
    *out << ending.name;
}

class E2eSignals : public testing::TestWithParam<Ending> {};

TEST_P(E2eSignals, DiesOfTheSignalWithTheTerminalRestored) {
    const Ending& ending = GetParam();
    PtySession session;
    session.readUntil(menuDrawn());
    ASSERT_TRUE(inKeyMode(session.modes()));

    if (ending.keys != nullptr) {
        session.send(ending.keys);
    } else {
        kill(session.game, ending.signal);
    }
    const int status = session.waitForEnd();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), ending.signal);
    EXPECT_TRUE(sameModes(session.modes(), session.initial));
    const std::string tail = session.output.substr(session.seen);
    EXPECT_EQ(tail, "\x1b[0m" + SHOW_CURSOR);
}

INSTANTIATE_TEST_SUITE_P(
    , E2eSignals,
    testing::Values(Ending{"CtrlC", "\x03", SIGINT}, Ending{"CtrlBackslash", "\x1c", SIGQUIT},
                    Ending{"Term", nullptr, SIGTERM}, Ending{"Hangup", nullptr, SIGHUP}),
    [](const testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// Also in the middle of a line read, where line mode is on.
TEST(E2eSignalsInLineMode, CtrlCAtANamePromptRestoresTheTerminal) {
    PtySession session;
    session.readUntil(menuDrawn());
    reachFirstNamePrompt(session);
    session.send("An\x03");
    const int status = session.waitForEnd();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    EXPECT_TRUE(sameModes(session.modes(), session.initial));
}

TEST(E2eHangup, ClosingTheTerminalEndsTheProgram) {
    PtySession session;
    session.readUntil(menuDrawn());
    session.closeTerminal();
    const int status = session.nextStatus();
    ASSERT_NE(status, -1) << "the program did not end";
    const bool failed = WIFEXITED(status) && WEXITSTATUS(status) != 0;
    const bool hungUp = WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP;
    EXPECT_TRUE(failed || hungUp) << status;
}

TEST(E2eSuspend, CtrlZStopsWithTheTerminalRestoredAndResumesWithKeysWorking) {
    PtySession session;
    session.readUntil(menuDrawn());

    session.send("\x1a");
    const int stopped = session.nextStatus();
    ASSERT_TRUE(WIFSTOPPED(stopped)) << stopped;
    EXPECT_EQ(WSTOPSIG(stopped), SIGTSTP);
    EXPECT_TRUE(sameModes(session.modes(), session.initial));
    EXPECT_NE(session.readUntil(SHOW_CURSOR).find("\x1b[0m"), std::string::npos);

    kill(session.game, SIGCONT);
    const int resumed = session.nextStatus();
    ASSERT_TRUE(WIFCONTINUED(resumed)) << resumed;
    session.readUntil("\x1b[?25l");
    EXPECT_TRUE(inKeyMode(session.modes()));

    session.send(DOWN);
    const std::string redraw = menuEntry(0, false) + menuEntry(1, true);
    EXPECT_EQ(session.readUntil(redraw), redraw);
}

// A line read interrupted by Ctrl-Z carries on after the resume, in line mode.
TEST(E2eSuspend, CtrlZAtANamePromptResumesTheLineRead) {
    PtySession session;
    session.readUntil(menuDrawn());
    reachFirstNamePrompt(session);

    session.send("\x1a");
    const int stopped = session.nextStatus();
    ASSERT_TRUE(WIFSTOPPED(stopped)) << stopped;
    EXPECT_TRUE(sameModes(session.modes(), session.initial));
    kill(session.game, SIGCONT);
    ASSERT_TRUE(WIFCONTINUED(session.nextStatus()));
    session.readUntil("\x1b[?25l");
    session.waitForLineMode();

    typeLine(session, "", "Ann");
    session.readUntil("Enter Player 2 name: ");
}

}  // namespace
