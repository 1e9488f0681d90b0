// The terminal seam on Linux and macOS.
//
// Key mode (no echo, no line buffering, CR kept as CR; signals and output
// processing left on) holds for the whole run except while a line is read.
// Key reads take bytes straight from the terminal, one at a time, so the rest
// of a typed line stays in the line buffer for the next line read. When the
// input is not a terminal, keys and lines come from the one stdin stream in
// order, so a script can drive the program.

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>

#include "console/console.h"
#include "console/key_decoder.h"
#include "console/terminal.h"

namespace {

struct TerminalState {
    bool inputIsTerminal = false;
    bool outputIsTerminal = false;
    bool haveOriginal = false;
    termios original{};
    volatile std::sig_atomic_t lineMode = 0;
    KeyDecoder decoder;
};

TerminalState state;

// Large enough for the biggest frame, so each frame leaves in one write.
char outputBuffer[1 << 16];

constexpr int INPUT_FD = 0;
constexpr int OUTPUT_FD = 1;

// ---- Modes ------------------------------------------------------------------

void applyMode(bool line) {
    if (!state.haveOriginal) return;
    termios mode = state.original;
    if (line) {
        mode.c_lflag |= ICANON | ECHO | ECHOE | ECHOK;
        mode.c_iflag |= ICRNL;
    } else {
        mode.c_lflag &= ~(ICANON | ECHO);
        mode.c_iflag &= ~(ICRNL | INLCR | IXON);
        mode.c_cc[VMIN] = 1;
        mode.c_cc[VTIME] = 0;
    }
    tcsetattr(INPUT_FD, TCSANOW, &mode);
}

// Only async-signal-safe calls: this also runs from the signal handlers.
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

void restoreTerminal() {
    if (state.haveOriginal) tcsetattr(INPUT_FD, TCSANOW, &state.original);
    writeRaw(SHOW_CURSOR);
}

void restoreAtExit() {
    std::fflush(stdout);
    restoreTerminal();
}

// ---- Signals ------------------------------------------------------------------

// Ctrl-C, SIGTERM, SIGHUP, SIGQUIT, and SIGPIPE when the output is gone: restore, then die of the
// same signal so the parent sees how the program ended. Buffered output is dropped, so a colour
// left open by a half-written frame is closed first.
void onTerminatingSignal(int signal) {
    writeRaw(RESET);
    restoreTerminal();
    std::signal(signal, SIG_DFL);
    raise(signal);  // delivered once this handler returns
}

void onSuspend(int);

// SA_RESTART: a line read interrupted by Ctrl-Z carries on after `fg` instead
// of failing as if the input had ended.
void installSuspendHandler() {
    struct sigaction action {};
    action.sa_handler = onSuspend;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTSTP, &action, nullptr);
}

// Ctrl-Z: hand the terminal back as it was, stop, and take it again on `fg`.
void onSuspend(int) {
    const int savedErrno = errno;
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
    applyMode(state.lineMode != 0);
    writeRaw(HIDE_CURSOR);
    errno = savedErrno;
}

void installSignalHandlers() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = onTerminatingSignal;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
        sigaction(signal, &action, nullptr);
    }
    installSuspendHandler();
}

// ---- Byte sources for the key decoder ---------------------------------------

// True once a byte can be read within waitMs (forever when negative).
bool waitForInput(int waitMs) {
    pollfd request{INPUT_FD, POLLIN, 0};
    for (;;) {
        const int ready = poll(&request, 1, waitMs);
        if (ready >= 0) return ready > 0;
        if (errno != EINTR) return true;  // let the read report the error
    }
}

int readTerminalByte(void*, int waitMs) {
    if (waitMs >= 0 && !waitForInput(waitMs)) return BYTE_TIMEOUT;
    for (;;) {
        unsigned char byte = 0;
        const ssize_t n = read(INPUT_FD, &byte, 1);
        if (n == 1) return byte;
        if (n < 0 && errno == EINTR) continue;
        return BYTE_END;
    }
}

// stdin is unbuffered when it is not a terminal, so poll() sees every byte
// the stream has not yet taken.
int readStreamByte(void*, int waitMs) {
    if (waitMs >= 0 && !waitForInput(waitMs)) return BYTE_TIMEOUT;
    const int byte = std::cin.rdbuf()->sbumpc();
    return byte == EOF ? BYTE_END : byte;
}

}  // namespace

// ---- The seam -------------------------------------------------------------------

void terminalStart() {
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    state.inputIsTerminal = isatty(INPUT_FD) != 0;
    state.outputIsTerminal = isatty(OUTPUT_FD) != 0;
    if (!state.inputIsTerminal) std::setvbuf(stdin, nullptr, _IONBF, 0);
    state.haveOriginal = state.inputIsTerminal && tcgetattr(INPUT_FD, &state.original) == 0;
    installSignalHandlers();
    std::atexit(restoreAtExit);
    applyMode(false);
}

int terminalReadKey() {
    const int code = decodeKey(state.decoder,
                               state.inputIsTerminal ? readTerminalByte : readStreamByte, nullptr);
    if (code == INPUT_ENDED) terminalInputEnded();
    return code;
}

void terminalSleep(int seconds) {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
}

void terminalBeginLine() {
    // A byte that came right after a lone Esc belongs to whatever reads next.
    if (state.decoder.pendingByte >= 0) {
        std::ungetc(state.decoder.pendingByte, stdin);
        state.decoder.pendingByte = -1;
    }
    state.lineMode = 1;
    applyMode(true);
}

void terminalEndLine() {
    state.lineMode = 0;
    applyMode(false);
}

int terminalRows() {
    winsize size{};
    if (ioctl(OUTPUT_FD, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) return size.ws_row;
    if (ioctl(INPUT_FD, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) return size.ws_row;
    return 0;
}

void terminalExit(int status) {
    std::cout.flush();
    std::exit(status);
}

void terminalInputEnded() {
    terminalExit(1);
}
