// The terminal seam on Linux, macOS and the BSDs.
//
// Key mode (no echo, no line buffering, CR kept as CR; signals and output
// processing left on) holds for the whole run except while a line is read.
// The game lives on the alternate screen while it runs, so the player's shell
// screen comes back at the end. A resize (SIGWINCH) or a continue after a
// stop (SIGCONT) reaches the waiting read through a self-pipe watched with the
// terminal, and the read reports a redraw. What the bytes mean is decoded
// above the seam; only a signal handler, which must take the terminal's owed
// answers off before the program dies, runs a decoder of its own here.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <new>
#include <streambuf>
#include <thread>

#include "console/control_sequences.h"
#include "console/crash_signals.h"
#include "console/key_decoder.h"
#include "console/pending_file.h"
#include "console/terminal.h"

namespace {

struct TerminalState {
    bool inputIsTerminal = false;
    bool outputIsTerminal = false;
    bool haveOriginal = false;
    termios original{};
    volatile std::sig_atomic_t answersOwed = 0;  // told by the input above the seam
    volatile std::sig_atomic_t onAlternateScreen = 0;
    // Set by a continue in the foreground: the next write puts the hidden
    // cursor and the alternate screen back first (ScreenOutput).
    volatile std::sig_atomic_t screenToPutBack = 0;
    // Set once the terminal is being given back for good: nothing takes it
    // again, not even a continue that comes now.
    volatile std::sig_atomic_t leaving = 0;
    int redrawPipe[2] = {-1, -1};  // written by the signal handlers
    // Set with each byte written to the pipe, so a read need not poll the
    // pipe a second time to learn of a signal that came with the input.
    volatile std::sig_atomic_t redrawPending = 0;
    // Set by a resize or a continue: the size is asked again (updateWindowSize).
    volatile std::sig_atomic_t sizeMayHaveChanged = 1;
    bool trackingSize = false;
    int rows = 0;
    int columns = 0;
};

TerminalState state;

// Large enough for the biggest frame, so each frame leaves in one write.
char outputBuffer[1 << 16];

// The stack the ending signals are handled on (installEndingHandlers).
alignas(16) char signalStack[1 << 16];

constexpr int INPUT_FD = 0;
constexpr int OUTPUT_FD = 1;

// After a resize signal, further signals closer together than this belong to
// the same drag of the window edge, which is then drawn once.
constexpr int RESIZE_BURST_MS = 30;
constexpr int RESIZE_BURST_ROUNDS = 20;

// ---- Modes ------------------------------------------------------------------
// Only async-signal-safe calls in this section, but for restoreAtExit at its
// end: the rest also runs from the signal handlers.

// Key mode, for the whole run: no echo, each byte as it comes, and every
// key the game's (it edits typed lines itself). IEXTEN off too: on macOS and
// the BSDs it has the driver take Ctrl-O (discard output) and Ctrl-Y
// (delayed suspend), on Linux Ctrl-V.
void applyKeyMode() {
    if (!state.haveOriginal) return;
    termios mode = state.original;
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IXON);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    tcsetattr(INPUT_FD, TCSANOW, &mode);
}

void writeRaw(const char* text) {
    if (!state.outputIsTerminal) return;
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = write(OUTPUT_FD, text, left);
        if (n <= 0 && errno != EINTR) return;
        if (n > 0) {
            text += n;
            left -= static_cast<std::size_t>(n);
        }
    }
}

void enterAlternateScreen() {
    if (!state.outputIsTerminal || state.onAlternateScreen != 0) return;
    writeRaw(ENTER_ALTERNATE_SCREEN);
    state.onAlternateScreen = 1;
}

// Output stopped by Ctrl-S (IXON) or by tcflow(TCOOFF) would hold every write
// until Ctrl-Q: a handler on its way out restarts it first. Turning IXON off
// undoes a Ctrl-S, and TCOON undoes a TCOOFF (on Linux it does not undo a
// Ctrl-S). Left alone in the background, where changing the modes would stop
// the program with SIGTTOU.
void restartStoppedOutput() {
    if (!state.outputIsTerminal || tcgetpgrp(OUTPUT_FD) != getpgrp()) return;
    termios mode{};
    if (tcgetattr(OUTPUT_FD, &mode) == 0 && (mode.c_iflag & IXON) != 0) {
        mode.c_iflag &= ~static_cast<tcflag_t>(IXON);
        tcsetattr(OUTPUT_FD, TCSANOW, &mode);
    }
    tcflow(OUTPUT_FD, TCOON);
}

// Whether this process group owns the terminal. A program continued in the
// background must leave the terminal alone: changing its modes from there
// would stop it again with SIGTTOU.
bool inForeground() {
    const int fd = state.inputIsTerminal ? INPUT_FD : OUTPUT_FD;
    return tcgetpgrp(fd) == getpgrp();
}

// In the background the terminal is the shell's (it set its own modes when
// it took the terminal back), so there is nothing to give back.
void restoreTerminal() {
    if (!inForeground()) return;
    if (state.haveOriginal) tcsetattr(INPUT_FD, TCSANOW, &state.original);
    writeRaw(SHOW_CURSOR);
    if (state.onAlternateScreen != 0) writeRaw(LEAVE_ALTERNATE_SCREEN);
    state.onAlternateScreen = 0;
}

// The signals that would take the terminal again (a continue, a stop and its
// continue, a resize's redraw), held back while it is given back for good.
sigset_t takingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGCONT, SIGTSTP, SIGWINCH}) sigaddset(&set, signal);
    return set;
}

void restoreAtExit() {
    const sigset_t taking = takingSignals();
    sigprocmask(SIG_BLOCK, &taking, nullptr);
    state.leaving = 1;
    std::cout.flush();
    restoreTerminal();
}

void askForRedraw() {
    if (state.redrawPipe[1] < 0) return;
    const int savedErrno = errno;
    const char byte = 0;
    state.redrawPending = 1;
    (void)!write(state.redrawPipe[1], &byte, 1);  // a full pipe already asks
    errno = savedErrno;
}

// ---- Output --------------------------------------------------------------------

// Standard output's buffer: a frame is composed in it and leaves in one write
// at the next flush. After a continue, the hidden cursor and the alternate
// screen go out first, so the main path takes the screen back before its next
// write wherever it is (a pause, the computer's turn, a lock wait, a key or
// line wait), and the continue handler itself writes nothing.
struct ScreenOutput : std::streambuf {
    ScreenOutput() { setp(outputBuffer, outputBuffer + sizeof outputBuffer); }

    int sync() override { return send() ? 0 : -1; }

    int_type overflow(int_type c) override {
        if (!send()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    bool send() {
        if (state.screenToPutBack != 0 && state.leaving == 0) {
            state.screenToPutBack = 0;
            writeRaw(HIDE_CURSOR);
            enterAlternateScreen();
        }
        const char* from = pbase();
        auto left = static_cast<std::size_t>(pptr() - pbase());
        setp(outputBuffer, outputBuffer + sizeof outputBuffer);
        while (left > 0) {
            const ssize_t n = write(OUTPUT_FD, from, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            from += n;
            left -= static_cast<std::size_t>(n);
        }
        return true;
    }
};

// Never destroyed: std::cout is flushed at the very end, after every static
// object of this file is gone.
alignas(ScreenOutput) unsigned char screenOutputStorage[sizeof(ScreenOutput)];

void takeStandardOutput() {
    std::cout.rdbuf(new (screenOutputStorage) ScreenOutput);
}

// ---- Signals ------------------------------------------------------------------

int waitReadable(const int* fds, int count, int waitMs, fd_set& ready);

long long monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Gives `byte` to the handler's own decoder: true when it completes the
// device attributes answer. A byte the decoder does not take is given again,
// as the key reader does.
bool completesAttributesAnswer(KeyDecoder& decoder, unsigned char byte) {
    for (;;) {
        const DecoderStep step = decodeByte(decoder, byte);
        if (step.what == StepKind::REPLY && decoder.reply == ReplyKind::ATTRIBUTES) return true;
        if (step.taken) return false;
    }
}

// An answer the terminal still owes when the program ends in its first
// moments (over a slow link, a round trip) would arrive once echo is back, to
// be shown at the shell's prompt and typed into the shell: still in key mode,
// it is read off first. The device attributes answer is the last one asked,
// so the reading stops after it, or after REPLY_WAIT_MS without it. The
// decoder is the handler's own: the key reader's may be the one the signal
// interrupted, part-way through a byte.
void takeOffOwedAnswers() {
    if (!state.inputIsTerminal || state.answersOwed == 0 || !inForeground()) {
        return;
    }
    const long long deadline = monotonicMs() + REPLY_WAIT_MS;
    KeyDecoder decoder;
    for (long long left = REPLY_WAIT_MS; left > 0; left = deadline - monotonicMs()) {
        fd_set ready;
        const int found = waitReadable(&INPUT_FD, 1, static_cast<int>(left), ready);
        if (found < 0 && errno == EINTR) continue;
        char bytes[64];
        const ssize_t count = found > 0 ? read(INPUT_FD, bytes, sizeof bytes) : 0;
        if (count <= 0) return;
        for (ssize_t i = 0; i < count; ++i) {
            if (completesAttributesAnswer(decoder, static_cast<unsigned char>(bytes[i]))) return;
        }
    }
}

// Ctrl-C, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE when the output is gone, and the
// crash signals: restore the terminal (once the answers it still owes are
// in), then die of the same signal so the parent sees how the program ended.
// A save holds the ending signals back until its file is whole, so only a
// crash signal can find a half-written temporary, which goes first. Buffered output is dropped, so
// a colour left open by a half-written frame is closed first. A crash signal raised by a fault is
// delivered again when the faulting instruction repeats, now with the default action.
// The handler runs with takingSignals held back (installEndingHandlers), so
// no continue can put key mode or the alternate screen back after it.
void onEndingSignal(int signal) {
    state.leaving = 1;
    if (const char* temporary = takePendingFile()) unlink(temporary);
    if (inForeground()) {
        restartStoppedOutput();
        writeRaw(RESET);
        takeOffOwedAnswers();
        restoreTerminal();
    }
    std::signal(signal, SIG_DFL);
    raise(signal);  // delivered once this handler returns
}

void installHandler(int signal, void (*handler)(int), int flags, const sigset_t* held = nullptr) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    if (held != nullptr) action.sa_mask = *held;
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

void onSuspend(int);

// SA_RESTART: a line read interrupted by Ctrl-Z carries on after `fg` instead
// of failing as if the input had ended.
void installSuspendHandler() {
    installHandler(SIGTSTP, onSuspend, SA_RESTART);
}

// Ctrl-Z: hand the terminal back as it was and stop; onContinue takes it
// again on `fg`.
void onSuspend(int) {
    const int savedErrno = errno;
    restartStoppedOutput();
    writeRaw(RESET);
    restoreTerminal();
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t suspend;
    sigemptyset(&suspend);
    sigaddset(&suspend, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
    raise(SIGTSTP);  // stops here until SIGCONT
    sigprocmask(SIG_BLOCK, &suspend, nullptr);
    installSuspendHandler();
    errno = savedErrno;
}

// However the program was stopped (Ctrl-Z, or a SIGSTOP that gave it no
// chance to restore anything), the shell may have put its own modes on the
// terminal meanwhile: put back the mode in force (tcsetattr does not wait for
// output a Ctrl-S stopped), and have the main path hide the cursor and return
// to the alternate screen before its next write, then redraw. Nothing is
// written here: a write could wait on stopped output for ever, with an ending
// signal that came with the continue held back behind this handler.
void onContinue(int) {
    const int savedErrno = errno;
    state.sizeMayHaveChanged = 1;
    if (state.leaving == 0 && inForeground()) {
        applyKeyMode();
        state.screenToPutBack = 1;
        askForRedraw();
    }
    errno = savedErrno;
}

void onResize(int) {
    state.sizeMayHaveChanged = 1;
    askForRedraw();
}

// Beside the crash signals, every signal whose default action ends the
// process, but SIGKILL and SIGSTOP, which cannot be caught, and SIGXFSZ,
// which is ignored (below). Where the system has them, the real-time signals
// end it too.
constexpr int ENDING_SIGNALS[] = {
    SIGINT,    SIGTERM, SIGHUP,  SIGQUIT,   SIGPIPE, SIGUSR1,
    SIGUSR2,   SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF,
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef __linux__
    SIGIO,  // elsewhere ignored by default
#endif
};

// A signal the program was started with ignored stays ignored: the parent
// asked for that, as nohup does with SIGHUP, and a shell without job control
// with SIGINT and SIGQUIT for a job in the background (and SIGTSTP, where
// nobody could resume a stopped program).
bool startedIgnored(int signal) {
    struct sigaction inherited {};
    return sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN;
}

// On a stack of their own, so that a crash on an exhausted stack still
// restores the terminal.
void installEndingHandlers() {
    stack_t stack{};
    stack.ss_sp = signalStack;
    stack.ss_size = sizeof signalStack;
    const int onStack = sigaltstack(&stack, nullptr) == 0 ? SA_ONSTACK : 0;
    const sigset_t held = takingSignals();
    for (const int signal : CRASH_SIGNALS) installHandler(signal, onEndingSignal, onStack, &held);
    for (const int signal : ENDING_SIGNALS) {
        if (!startedIgnored(signal)) installHandler(signal, onEndingSignal, onStack, &held);
    }
#ifdef SIGRTMIN
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        if (!startedIgnored(signal)) installHandler(signal, onEndingSignal, onStack, &held);
    }
#endif
}

// A mask inherited from the parent would hold back the signals the program
// handles: SIGALRM could not cut the lock's wait short, a resize or a
// continue would not redraw, an ending signal would never end it. Those it
// handles are let through; one started ignored stays ignored all the same.
void unblockHandledSignals() {
    sigset_t handled = takingSignals();
    sigaddset(&handled, SIGALRM);  // the lock's one-second cut
    for (const int signal : CRASH_SIGNALS) sigaddset(&handled, signal);
    for (const int signal : ENDING_SIGNALS) sigaddset(&handled, signal);
#ifdef SIGRTMIN
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&handled, signal);
#endif
    sigprocmask(SIG_UNBLOCK, &handled, nullptr);
}

void installSignalHandlers() {
    installEndingHandlers();
    unblockHandledSignals();
    // A file size limit then fails the write with EFBIG instead of killing
    // the program part-way through a record: the record is cut back and the
    // failure told, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    if (!startedIgnored(SIGTSTP)) installSuspendHandler();
    installHandler(SIGCONT, onContinue, SA_RESTART);
    if (state.outputIsTerminal && pipe(state.redrawPipe) == 0) {
        for (int fd : state.redrawPipe) {
            fcntl(fd, F_SETFL, O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        installHandler(SIGWINCH, onResize, SA_RESTART);
        state.trackingSize = true;
    }
}

// ---- Reading ----------------------------------------------------------------------

// Waits up to waitMs (WAIT_FOREVER: without end) until one of the first
// `count` of `fds` can be read; the count of those that can, 0 on a timeout,
// -1 on a failure with errno set. select, not poll: macOS's poll does not
// wait on terminal devices, and select does on every POSIX system.
int waitReadable(const int* fds, int count, int waitMs, fd_set& ready) {
    FD_ZERO(&ready);
    int highest = -1;
    for (int i = 0; i < count; ++i) {
        FD_SET(fds[i], &ready);
        if (fds[i] > highest) highest = fds[i];
    }
    timeval timeout{waitMs / 1000, static_cast<suseconds_t>(waitMs % 1000) * 1000};
    return select(highest + 1, &ready, nullptr, nullptr,
                  waitMs == WAIT_FOREVER ? nullptr : &timeout);
}

// Empties the self-pipe, then keeps emptying it while more signals of the
// same burst arrive (one that interrupts the wait is one of them). A drag
// that goes on is drawn now and then all the same.
void takeRedrawBurst() {
    char bytes[64];
    fd_set ready;
    int more = 0;
    int rounds = 0;
    do {
        state.redrawPending = 0;
        while (read(state.redrawPipe[0], bytes, sizeof bytes) > 0) {
        }
        more = waitReadable(state.redrawPipe, 1, RESIZE_BURST_MS, ready);
    } while ((more > 0 || (more < 0 && errno == EINTR)) && ++rounds < RESIZE_BURST_ROUNDS);
}

// True when input is ready within waitMs, false on a timeout; a redraw asked
// for meanwhile (only watched when waiting without end) sets `redraw`.
bool waitForInput(int waitMs, bool& redraw) {
    const int fds[2] = {INPUT_FD, state.redrawPipe[0]};
    const bool watchPipe = state.redrawPipe[0] >= 0 && state.redrawPipe[0] < FD_SETSIZE;
    const int count = waitMs == WAIT_FOREVER && watchPipe ? 2 : 1;
    fd_set ready;
    for (;;) {
        const int found = waitReadable(fds, count, waitMs, ready);
        if (found < 0 && errno == EINTR) continue;
        if (found == 0) return false;
        // A signal that came with the input runs its handler only as select
        // returns, after select has looked at the pipe: its flag tells, so a
        // resize is drawn before the keys that followed it.
        const bool pipeReady = found > 0 && count == 2 && FD_ISSET(fds[1], &ready);
        redraw = count == 2 && (pipeReady || state.redrawPending != 0);
        return true;  // a failed select: let the read report the error
    }
}

// ---- Start ----------------------------------------------------------------------

// A standard descriptor the program was started without is opened on
// /dev/null, before anything else can take its number: the self-pipe on 0
// would leave the game waiting on itself, and a file opened on 1 or 2 would
// receive the screen's bytes. A closed input then reads as its end. When not
// even /dev/null can be opened, the program cannot run safely and ends.
void openClosedStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open("/dev/null", O_RDWR);
        if (opened == fd) continue;
        if (opened >= 0) close(opened);
        _exit(EXIT_FAILURE);
    }
}

}  // namespace

// ---- The seam -------------------------------------------------------------------

TerminalStarted terminalStart() {
    openClosedStandardDescriptors();
    takeStandardOutput();
    state.inputIsTerminal = isatty(INPUT_FD) != 0;
    state.outputIsTerminal = isatty(OUTPUT_FD) != 0;
    state.haveOriginal = state.inputIsTerminal && tcgetattr(INPUT_FD, &state.original) == 0;
    installSignalHandlers();
    std::atexit(restoreAtExit);
    enterAlternateScreen();
    applyKeyMode();
    return {state.inputIsTerminal ? TerminalInput::TERMINAL : TerminalInput::STREAM,
            state.inputIsTerminal && state.outputIsTerminal};
}

ByteRead terminalRead(char* into, int capacity, int waitMs) {
    bool redraw = false;
    if (!waitForInput(waitMs, redraw)) return ByteRead::none(ReadOutcome::TIMED_OUT);
    if (redraw) {
        takeRedrawBurst();
        return ByteRead::none(ReadOutcome::REDRAW);
    }
    for (;;) {
        const ssize_t n = read(INPUT_FD, into, static_cast<std::size_t>(capacity));
        if (n > 0) return ByteRead::bytes(static_cast<int>(n));
        if (n < 0 && errno == EINTR) continue;
        return ByteRead::none(ReadOutcome::ENDED);
    }
}

void terminalSleep(int milliseconds) {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// From the background, tcflush would stop the program with SIGTTOU; the
// keys there are not the program's to take anyway.
void terminalDiscardTyped() {
    if (state.inputIsTerminal && inForeground()) tcflush(INPUT_FD, TCIFLUSH);
}

void terminalOwesAnswers(bool owed) {
    state.answersOwed = owed ? 1 : 0;
}

namespace {

// The window's size, asked of the terminal again only after a resize or a
// stop, since every frame wants to know it.
void updateWindowSize() {
    if (state.trackingSize && state.sizeMayHaveChanged == 0) return;
    state.sizeMayHaveChanged = 0;
    winsize size{};
    const bool known = (ioctl(OUTPUT_FD, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) ||
                       (ioctl(INPUT_FD, TIOCGWINSZ, &size) == 0 && size.ws_row > 0);
    state.rows = known ? size.ws_row : 0;
    state.columns = known ? size.ws_col : 0;
}

}  // namespace

int terminalRows() {
    updateWindowSize();
    return state.rows;
}

int terminalColumns() {
    updateWindowSize();
    return state.columns;
}

void terminalEnd(int exitStatus) {
    std::exit(exitStatus);  // restoreAtExit puts the terminal back
}
