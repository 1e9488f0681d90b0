// Every way out of the running program hands the terminal back as it found
// it, off the alternate screen; a stop and a resume, however they come, leave
// the keys working and the screen drawn again.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "journey.h"
#include "pty_session.h"
#include "support/expected_bytes.h"

namespace {

const std::string RESET = "\x1b[0m";
const std::string SHOW_CURSOR = "\x1b[?25h";
const std::string HIDE_CURSOR = "\x1b[?25l";

bool inKeyMode(const termios& modes) {
    return (modes.c_lflag & (ECHO | ICANON)) == 0;
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

struct Ending {
    const char* name;
    const char* keys;  // typed at the terminal, or null to send `signal` directly
    int signal;
};

void PrintTo(const Ending& ending, std::ostream* out) {
    *out << ending.name;
}

// A terminal that answers none of the game's questions. Its COLORFGBG says
// dark, so that the palette the screens are compared in stays the dark one
// however long a test runs (two seconds without an answer would otherwise
// choose the one for any background).
SessionOptions silentTerminal() {
    SessionOptions silent;
    silent.background = nullptr;
    silent.answersAttributes = false;
    silent.environment.colourFgBg = "15;0";
    return silent;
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
    EXPECT_EQ(tail, RESET + SHOW_CURSOR + LEAVE_ALTERNATE);
}

// Every signal that ends the game: those of every POSIX system, and those
// only some have. SIGIO ends a program by default only on Linux (elsewhere
// it is ignored, and the game leaves it so); SIGPWR and SIGSTKFLT are
// Linux's, and the real-time signals are not on every system.
std::vector<Ending> endings() {
    std::vector<Ending> all = {
        {"CtrlC", "\x03", SIGINT},       {"CtrlBackslash", "\x1c", SIGQUIT},
        {"Term", nullptr, SIGTERM},      {"Hangup", nullptr, SIGHUP},
        {"Segv", nullptr, SIGSEGV},      {"Abort", nullptr, SIGABRT},
        {"Bus", nullptr, SIGBUS},        {"Fpe", nullptr, SIGFPE},
        {"Ill", nullptr, SIGILL},        {"Usr1", nullptr, SIGUSR1},
        {"Usr2", nullptr, SIGUSR2},      {"Alarm", nullptr, SIGALRM},
        {"CpuLimit", nullptr, SIGXCPU},  {"VirtualAlarm", nullptr, SIGVTALRM},
        {"Profiling", nullptr, SIGPROF}, {"BadCall", nullptr, SIGSYS},
        {"Trap", nullptr, SIGTRAP},
    };
#ifdef __linux__
    all.push_back({"Io", nullptr, SIGIO});
#endif
#ifdef SIGPWR
    all.push_back({"Power", nullptr, SIGPWR});
#endif
#ifdef SIGSTKFLT
    all.push_back({"StackFault", nullptr, SIGSTKFLT});
#endif
#ifdef SIGRTMIN
    all.push_back({"RealTime", nullptr, SIGRTMIN});
    all.push_back({"LastRealTime", nullptr, SIGRTMAX});
#endif
    return all;
}

INSTANTIATE_TEST_SUITE_P(, E2eSignals, testing::ValuesIn(endings()),
                         [](const testing::TestParamInfo<Ending>& instance) {
                             return std::string(instance.param.name);
                         });

// An answer still on its way when the game is ended in its first moments
// (over a slow link) is read off before echo is back, so it is neither shown
// nor typed into the shell. The kill comes before the answer, as it would
// over a link slower than the person. The game waits 200 ms for it: an
// answer that a busy machine held back longer proves nothing either way.
TEST(E2eSignalsEarly, AnAnswerStillOnItsWayIsNotEchoed) {
    constexpr auto IN_TIME = std::chrono::milliseconds(150);
    PtySession session(30, 80, silentTerminal());
    session.readUntil(menuDrawn());
    const auto killed = std::chrono::steady_clock::now();
    kill(session.game, SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the link's delay
    session.send("\x1b[?62;22c");
    const auto late = std::chrono::steady_clock::now() - killed;
    const int status = session.waitForEnd();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    if (late > IN_TIME) GTEST_SKIP() << "the answer was held back past the game's wait";
    const std::string tail = session.output.substr(session.seen);
    EXPECT_EQ(tail, RESET + SHOW_CURSOR + LEAVE_ALTERNATE);
}

class E2eSignalsOnAFullStack : public testing::TestWithParam<bool> {};

// A crash on an exhausted stack, in the middle of a save: the handler has a
// stack of its own, so the terminal is restored and the save's temporary
// removed all the same. Also where the program was started with SIGSEGV
// ignored, which a fault overrides.
TEST_P(E2eSignalsOnAFullStack, AStackOverflowRestoresTheTerminal) {
    if (!PRELOAD_APPLIES) GTEST_SKIP() << NO_PRELOAD;
    SessionOptions options;
    options.preload = OVERFLOW_AT_RENAME;
    if (GetParam()) options.ignoredSignal = SIGSEGV;
    PtySession session(30, 80, options);
    session.readUntil(menuDrawn());
    startTwoPlayerGame(session, "Ann", "Bob", 4, false);
    answerQuit(session, true);
    const int status = session.waitForEnd();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_TRUE(sameModes(session.modes(), session.initial));
    EXPECT_NE(session.output.find(SHOW_CURSOR + LEAVE_ALTERNATE, session.seen), std::string::npos);
    for (const auto& entry : std::filesystem::directory_iterator(session.dir)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos)
            << "the crash left " << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(, E2eSignalsOnAFullStack, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& instance) {
                             return std::string(instance.param ? "StartedIgnored" : "Caught");
                         });

class E2eSignalsStartedIgnored : public testing::TestWithParam<Ending> {};

// A signal the program was started with ignored (SIGHUP under nohup; SIGINT,
// SIGQUIT and SIGTSTP for a job of a shell without job control) stays
// ignored: the program goes on, its keys working.
TEST_P(E2eSignalsStartedIgnored, LeavesTheProgramRunning) {
    const Ending& ending = GetParam();
    SessionOptions options;
    options.ignoredSignal = ending.signal;
    PtySession session(30, 80, options);
    session.readUntil(menuDrawn());
    if (ending.keys != nullptr) {
        session.send(ending.keys);
    } else {
        kill(session.game, ending.signal);
    }
    session.send(DOWN);
    session.readUntil(menuEntry(1, true));
    EXPECT_TRUE(inKeyMode(session.modes()));
}

INSTANTIATE_TEST_SUITE_P(, E2eSignalsStartedIgnored,
                         testing::Values(Ending{"Hangup", nullptr, SIGHUP},
                                         Ending{"CtrlC", "\x03", SIGINT},
                                         Ending{"CtrlBackslash", "\x1c", SIGQUIT},
                                         Ending{"CtrlZ", "\x1a", SIGTSTP},
                                         Ending{"Term", nullptr, SIGTERM}),
                         [](const testing::TestParamInfo<Ending>& instance) {
                             return std::string(instance.param.name);
                         });

// Also in the middle of a line read, which the game edits in key mode.
TEST(E2eSignalsAtALinePrompt, CtrlCAtANamePromptRestoresTheTerminal) {
    PtySession session;
    session.readUntil(menuDrawn());
    reachFirstNamePrompt(session);
    session.send("An\x03");
    const int status = session.waitForEnd();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    EXPECT_TRUE(sameModes(session.modes(), session.initial));
}

struct StoppedEnding {
    const char* name;
    OutputStop stop;
    bool atNamePrompt;  // at a line read; otherwise at the menu
    int signal;
};

void PrintTo(const StoppedEnding& ending, std::ostream* out) {
    *out << ending.name;
}

class E2eSignalsOnStoppedOutput : public testing::TestWithParam<StoppedEnding> {};

// Output stopped by tcflow(TCOOFF) (Ctrl-S is a key like any other, IXON being
// off for the whole run): the handler's writes would wait
// for Ctrl-Q, so it restarts the output before it restores the terminal.
TEST_P(E2eSignalsOnStoppedOutput, DiesOfTheSignalWithTheTerminalRestored) {
    const StoppedEnding& ending = GetParam();
    PtySession session;
    session.readUntil(menuDrawn());
    if (ending.atNamePrompt) reachFirstNamePrompt(session);
    session.stopOutput(ending.stop);
    kill(session.game, ending.signal);
    const int status = session.waitForEnd();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), ending.signal);
    EXPECT_TRUE(sameModes(session.modes(), session.initial));
    EXPECT_NE(session.output.find(RESET + SHOW_CURSOR + LEAVE_ALTERNATE, session.seen),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    , E2eSignalsOnStoppedOutput,
    testing::Values(StoppedEnding{"TcooffTerm", OutputStop::FLOW_OFF, false, SIGTERM},
                    StoppedEnding{"TcooffAtANamePrompt", OutputStop::FLOW_OFF, true, SIGHUP},
                    StoppedEnding{"TcooffTermAtANamePrompt", OutputStop::FLOW_OFF, true, SIGTERM},
                    StoppedEnding{"TcooffInterruptAtANamePrompt", OutputStop::FLOW_OFF, true,
                                  SIGINT}),
    [](const testing::TestParamInfo<StoppedEnding>& instance) {
        return std::string(instance.param.name);
    });

// Output stopped at a line prompt, then SIGTERM with SIGCONT, both pending when the
// program runs again (as `timeout` and service managers send them): the
// continue handler writes nothing, so it cannot wait on the stopped output
// with the ending signal held back behind it, and the program ends.
TEST(E2eSignalsWithAContinue, ATermOnStoppedOutputEndsTheProgram) {
    PtySession session;
    session.readUntil(menuDrawn());
    reachFirstNamePrompt(session);
    session.stopOutput(OutputStop::FLOW_OFF);
    kill(session.game, SIGSTOP);
    ASSERT_TRUE(WIFSTOPPED(session.nextStatus()));
    kill(session.game, SIGTERM);
    kill(session.game, SIGCONT);
    const int status = session.waitForEnd();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_TRUE(sameModes(session.modes(), session.initial));
}

// A SIGCONT that lands while the program gives the terminal back, at Exit or
// from a handler, puts neither key mode nor the alternate screen back.
TEST(E2eSignalsAtTheEnd, AContinueDuringTheRestoreLeavesTheTerminalRestored) {
    if (!PRELOAD_APPLIES) GTEST_SKIP() << NO_PRELOAD;
    for (const bool byExit : {true, false}) {
        SCOPED_TRACE(byExit ? "Exit" : "SIGTERM");
        SessionOptions options = silentTerminal();
        options.preload = CONTINUE_AT_RESTORE;
        PtySession session(30, 80, options);
        session.readUntil(menuDrawn());
        if (byExit) {
            openEntry(session, 5);
        } else {
            kill(session.game, SIGTERM);
        }
        const int status = session.waitForEnd();
        EXPECT_TRUE(byExit ? WIFEXITED(status) : WIFSIGNALED(status)) << status;
        EXPECT_TRUE(sameModes(session.modes(), session.initial));
        const std::size_t left = session.output.rfind(LEAVE_ALTERNATE);
        ASSERT_NE(left, std::string::npos);
        EXPECT_EQ(session.output.find(ENTER_ALTERNATE, left), std::string::npos);
        EXPECT_EQ(session.output.find(HIDE_CURSOR, left), std::string::npos);
    }
}

// Started with standard input closed, the program reads /dev/null in its
// place: the end of input ends it at once, the terminal handed back.
TEST(E2eStart, ClosedStandardInputEndsTheProgram) {
    SessionOptions options;
    options.inputClosed = true;
    PtySession session(30, 80, options);
    const int status = session.waitForEnd();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(sameModes(session.modes(), session.initial));
    EXPECT_NE(session.output.find(SHOW_CURSOR + LEAVE_ALTERNATE), std::string::npos);
}

// The output goes nowhere: the first write raises SIGPIPE, and the terminal
// the keys come from is still handed back.
TEST(E2eBrokenPipe, OutputToAPipeWithNoReaderRestoresTheTerminal) {
    SessionOptions options;
    options.outputToClosedPipe = true;
    PtySession session(30, 80, options);
    const int status = session.waitForEnd();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGPIPE);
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

// Ctrl-Z leaves the alternate screen with the terminal restored; `fg` comes
// back to it once and redraws the menu as it was, selection and all. Twice:
// the second Ctrl-Z must find its handler in place again.
TEST(E2eSuspend, CtrlZStopsWithTheTerminalRestoredAndResumesWithTheMenuRedrawn) {
    PtySession session;
    session.readUntil(menuDrawn());
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        session.send(DOWN);
        session.readUntil(menuEntry(round, true));

        session.send("\x1a");
        const int stopped = session.nextStatus();
        ASSERT_TRUE(WIFSTOPPED(stopped)) << stopped;
        EXPECT_EQ(WSTOPSIG(stopped), SIGTSTP);
        ASSERT_TRUE(sameModes(session.modes(), session.initial));
        const std::string left = RESET + SHOW_CURSOR + LEAVE_ALTERNATE;
        EXPECT_EQ(session.readUntil(left), left);

        kill(session.game, SIGCONT);
        const int resumed = session.nextStatus();
        ASSERT_TRUE(WIFCONTINUED(resumed)) << resumed;
        const std::string back = session.readUntil(menuDrawn());
        EXPECT_EQ(count(back, ENTER_ALTERNATE), 1u);
        EXPECT_EQ(back.find(HIDE_CURSOR), 0u);
        EXPECT_NE(back.find(CLEAR), std::string::npos);
        EXPECT_NE(back.find(menuEntry(round, true)), std::string::npos) << "the selection is kept";
        EXPECT_TRUE(inKeyMode(session.modes()));
    }

    session.send(DOWN);
    const std::string redraw = menuEntry(2, false) + menuEntry(3, true);
    EXPECT_EQ(session.readUntil(redraw), redraw);
}

// A stop asked for while tcflow(TCOOFF) holds the output: the terminal is
// handed back all the same, and the program stops.
TEST(E2eSuspend, AStopOnStoppedOutputStopsWithTheTerminalRestored) {
    PtySession session;
    session.readUntil(menuDrawn());
    session.stopOutput(OutputStop::FLOW_OFF);
    kill(session.game, SIGTSTP);
    const int stopped = session.nextStatus();
    ASSERT_TRUE(WIFSTOPPED(stopped)) << stopped;
    EXPECT_TRUE(sameModes(session.modes(), session.initial));
    const std::string left = RESET + SHOW_CURSOR + LEAVE_ALTERNATE;
    EXPECT_EQ(session.readUntil(left), left);
}

// A SIGSTOP gives no chance to restore anything, and the shell then puts its
// own line mode on the terminal: the continue puts key mode back, hides the
// cursor and redraws, without entering the alternate screen a second time.
TEST(E2eSuspend, ContinueAfterAnOutsideStopPutsKeyModeBack) {
    // A terminal that answers nothing: an answer arriving while the shell's
    // line mode is on would be echoed among the bytes compared.
    PtySession session(30, 80, silentTerminal());
    session.readUntil(menuDrawn());
    const termios keyMode = session.modes();

    kill(session.game, SIGSTOP);
    ASSERT_TRUE(WIFSTOPPED(session.nextStatus()));
    session.setModes(session.initial);
    kill(session.game, SIGCONT);
    ASSERT_TRUE(WIFCONTINUED(session.nextStatus()));

    const std::string back = session.readUntil(menuDrawn());
    EXPECT_EQ(back.find(HIDE_CURSOR), 0u);
    EXPECT_EQ(back.find(ENTER_ALTERNATE), std::string::npos);
    EXPECT_TRUE(sameModes(session.modes(), keyMode));
    session.send(DOWN);
    session.readUntil(menuEntry(1, true));
}

// Continued in the background (as `bg` does), the program must not touch the
// terminal, or SIGTTOU would stop it again; brought to the front, it works.
TEST(E2eSuspend, ContinueInTheBackgroundDoesNotStopTheProgram) {
    // A terminal that answers nothing: an answer waiting in the input would
    // stop the program in the background at its read, as a key typed would,
    // until the shell's fg continues it.
    PtySession session(30, 80, silentTerminal());
    session.readUntil(menuDrawn());
    kill(session.game, SIGSTOP);
    ASSERT_TRUE(WIFSTOPPED(session.nextStatus()));
    session.putGameInForeground(false);
    kill(session.game, SIGCONT);
    ASSERT_TRUE(WIFCONTINUED(session.nextStatus()));

    session.putGameInForeground(true);
    session.send(DOWN);
    session.readUntil(menuEntry(1, true));
}

// Stopped by Ctrl-Z and continued in the background (`bg`), the program that
// gets SIGTERM ends of it: the terminal is the shell's now, and the restore,
// whose mode change would stop it with SIGTTOU, is skipped.
TEST(E2eSuspend, ATermInTheBackgroundEndsTheProgram) {
    PtySession session(30, 80, silentTerminal());
    session.readUntil(menuDrawn());
    session.send("\x1a");
    ASSERT_TRUE(WIFSTOPPED(session.nextStatus()));
    session.putGameInForeground(false);
    kill(session.game, SIGCONT);
    ASSERT_TRUE(WIFCONTINUED(session.nextStatus()));
    kill(session.game, SIGTERM);
    const int status = session.nextStatus();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_TRUE(sameModes(session.modes(), session.initial));
}

// A line read interrupted by Ctrl-Z carries on after the resume, in line
// mode, with its prompt drawn again.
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
    session.readUntil(CLEAR + onWire("[Two Player]\n\nEnter Player 1 name: "));

    typeLine(session, "", "Ann");
    session.readUntil("Enter Player 2 name: ");
}

}  // namespace
