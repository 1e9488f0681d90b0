#include "pty_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/pseudo_terminal.h"

namespace {

using Clock = std::chrono::steady_clock;

int msLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

std::string makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "karvane-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return "";
    return pattern;
}

// Reads exactly `size` bytes from a pipe, or fails at the deadline.
bool readExactly(int fd, void* into, std::size_t size, Clock::time_point deadline) {
    auto* bytes = static_cast<char*>(into);
    while (size > 0) {
        if (readableWithin({fd}, msLeft(deadline)) == 0) return false;
        const ssize_t n = read(fd, bytes, size);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

// ---- In the forked processes: async-signal-safe calls only -----------------

// The environment the game starts in, the same wherever the tests run.
void setEnvironment(const SessionEnvironment& environment) {
    const std::pair<const char*, const char*> variables[] = {{"TERM", environment.term},
                                                             {"NO_COLOR", environment.noColour},
                                                             {"COLORFGBG", environment.colourFgBg}};
    for (const auto& [name, value] : variables) {
        if (value == nullptr) {
            unsetenv(name);
        } else {
            setenv(name, value, 1);
        }
    }
}

// The game's side of the fork: its own process group in the foreground, the
// working directory, then a wait for the parent's go before the exec, so the
// parent reads the terminal's modes before the game can change them.
[[noreturn]] void becomeGame(const char* dir, int goFd, const SessionOptions& options,
                             char* const* command) {
    setEnvironment(options.environment);
    // A test may end the game by SIGQUIT; it leaves no core file behind.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (options.fileSizeLimit >= 0) {
        const auto limit = static_cast<rlim_t>(options.fileSizeLimit);
        const rlimit fileSize{limit, limit};
        setrlimit(RLIMIT_FSIZE, &fileSize);
    }
    setpgid(0, 0);
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, nullptr);
    tcsetpgrp(STDIN_FILENO, getpid());
    // Every signal as a shell gives a job, whatever the tests were started
    // with (a background job of a shell without job control ignores SIGINT
    // and SIGQUIT, and the game keeps what it is started with ignored), but
    // the one the session asks to be ignored.
    for (int each = 1; each < NSIG; ++each) {
        if (each != SIGKILL && each != SIGSTOP) signal(each, SIG_DFL);
    }
    if (options.ignoredSignal != 0) signal(options.ignoredSignal, SIG_IGN);
    sigset_t inherited;
    sigemptyset(&inherited);
    if (options.blockedSignal != 0) sigaddset(&inherited, options.blockedSignal);
    sigprocmask(SIG_SETMASK, &inherited, nullptr);
    if (chdir(dir) != 0) _exit(126);
    int gone[2];
    if (options.inputClosed) close(STDIN_FILENO);
    if (options.outputToClosedPipe) {
        if (pipe(gone) != 0) _exit(125);
        dup2(gone[1], STDOUT_FILENO);
        close(gone[0]);
        close(gone[1]);
    }
    if (options.preload != nullptr) {
        setenv("LD_PRELOAD", options.preload, 1);
        // A sanitized game would refuse a library loaded ahead of its runtime.
        setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
    }
    char go = 0;
    while (read(goFd, &go, 1) < 0 && errno == EINTR) {
    }
    execv(command[0], command);
    _exit(127);
}

// The stand-in shell's hold on the terminal, for moving the game between the
// foreground and the background as `fg` and `bg` do.
int shellTerminal = -1;
pid_t shellGame = -1;

void onTakeForeground(int) {
    tcsetpgrp(shellTerminal, getpgrp());
}

void onGiveForeground(int) {
    tcsetpgrp(shellTerminal, shellGame);
}

// The stand-in shell: leads the session, starts the game, lets go of the
// terminal (so the terminal reports its end once the game is gone) and
// reports every state change of the game until it ends. It ignores the
// hangup so it can still report after the terminal is closed. SIGUSR1 makes
// it take the foreground, SIGUSR2 gives it back to the game.
[[noreturn]] void becomeShell(const char* dir, int goFd, int eventFd, const SessionOptions& options,
                              char* const* command) {
    signal(SIGHUP, SIG_IGN);
    const pid_t game = fork();
    if (game == 0) becomeGame(dir, goFd, options, command);
    // Not for the game, which inherits what is ignored: the shell takes the
    // foreground from the background, as a shell does.
    signal(SIGTTOU, SIG_IGN);
    close(goFd);
    setpgid(game, game);
    shellGame = game;
    writeAll(eventFd, reinterpret_cast<const char*>(&game), sizeof game);
    shellTerminal = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = onTakeForeground;
    sigaction(SIGUSR1, &action, nullptr);
    action.sa_handler = onGiveForeground;
    sigaction(SIGUSR2, &action, nullptr);
    const int nowhere = open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; ++fd) dup2(nowhere, fd);
    for (;;) {
        int status = 0;
        if (waitpid(game, &status, WUNTRACED | WCONTINUED) < 0) {
            if (errno == EINTR) continue;
            _exit(1);
        }
        writeAll(eventFd, reinterpret_cast<const char*>(&status), sizeof status);
        if (WIFEXITED(status) || WIFSIGNALED(status)) _exit(0);
    }
}

}  // namespace

std::string onWire(std::string_view text) {
    std::string wire;
    for (const char c : text) {
        if (c == '\n') wire += '\r';
        wire += c;
    }
    return wire;
}

// PENDIN is no mode the program sets: the driver raises it (on macOS and the
// BSDs) when canonical mode comes back with input pending, to retype it.
bool sameModes(const termios& a, const termios& b) {
#ifdef PENDIN
    const tcflag_t local = ~static_cast<tcflag_t>(PENDIN);
#else
    const tcflag_t local = ~static_cast<tcflag_t>(0);
#endif
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           (a.c_lflag & local) == (b.c_lflag & local) && a.c_cc[VMIN] == b.c_cc[VMIN] &&
           a.c_cc[VTIME] == b.c_cc[VTIME];
}

// ---- PtySession -----------------------------------------------------------------

PtySession::PtySession(int rows, int cols, const SessionOptions& options)
    : dir(options.sharedDir.empty() ? makeTempDir() : options.sharedDir),
      mayEnd(options.mayEnd),
      ownsDir(options.sharedDir.empty()),
      background(options.background),
      answersAttributes(options.answersAttributes) {
    // Made before the fork: the forked processes may not allocate.
    std::vector<std::string> words = options.runUnder;
    words.emplace_back(KARVANE_BINARY);
    std::vector<char*> command;
    for (std::string& word : words) command.push_back(word.data());
    command.push_back(nullptr);
    for (const auto& [name, contents] : options.files) {
        std::ofstream(dir + "/" + name, std::ios::binary) << contents;
    }
    int goPipe[2];
    int eventPipe[2];
    if (dir.empty() || !openCloseOnExecPipe(goPipe)) {
        ADD_FAILURE() << "no working directory or pipe for the game";
        broken = true;
        return;
    }
    if (!openCloseOnExecPipe(eventPipe)) {
        close(goPipe[0]);
        close(goPipe[1]);
        ADD_FAILURE() << "no pipe for the game's states";
        broken = true;
        return;
    }
    winsize window{};
    window.ws_row = static_cast<unsigned short>(rows);
    window.ws_col = static_cast<unsigned short>(cols);
    shell = forkpty(&master, nullptr, nullptr, &window);
    if (shell == 0) {
        close(goPipe[1]);
        close(eventPipe[0]);
        becomeShell(dir.c_str(), goPipe[0], eventPipe[1], options, command.data());
    }
    close(goPipe[0]);
    close(eventPipe[1]);
    events = eventPipe[0];
    if (shell < 0) {
        close(goPipe[1]);
        ADD_FAILURE() << "forkpty failed";
        broken = true;
        return;
    }
    fcntl(master, F_SETFD, FD_CLOEXEC);
    const auto deadline = Clock::now() + std::chrono::milliseconds(WAIT_MS);
    if (!readExactly(events, &game, sizeof game, deadline)) {
        ADD_FAILURE() << "the stand-in shell did not start the game";
        broken = true;
    }
    tcgetattr(master, &initial);
    writeAll(goPipe[1], "g", 1);
    close(goPipe[1]);
}

PtySession::~PtySession() {
    if (game > 0 && !ended) {
        kill(game, SIGKILL);
        const auto deadline = Clock::now() + std::chrono::milliseconds(WAIT_MS);
        int status = 0;
        while (readExactly(events, &status, sizeof status, deadline)) {
            if (WIFEXITED(status) || WIFSIGNALED(status)) break;
        }
    }
    if (shell > 0 && game <= 0) kill(shell, SIGKILL);
    if (shell > 0) waitpid(shell, nullptr, 0);
    if (master >= 0) close(master);
    if (events >= 0) close(events);
    std::error_code ignored;
    if (ownsDir && !dir.empty()) std::filesystem::remove_all(dir, ignored);
}

void PtySession::send(std::string_view bytes) {
    if (master >= 0) writeAll(master, bytes.data(), bytes.size());
}

// The terminal's other side, as the programs on it have it; -1 (and a
// failure recorded) when it cannot be opened.
int PtySession::openTerminal(int flags) {
    const char* name = master >= 0 ? ptsname(master) : nullptr;
    const int terminal = name != nullptr ? open(name, flags | O_NOCTTY | O_CLOEXEC) : -1;
    if (terminal < 0) {
        ADD_FAILURE() << "cannot open the terminal's other side";
        broken = true;
    }
    return terminal;
}

void PtySession::writeAsShell(std::string_view text) {
    const int terminal = openTerminal(O_WRONLY);
    if (terminal < 0) return;
    writeAll(terminal, text.data(), text.size());
    close(terminal);
}

void PtySession::stopOutput(OutputStop) {
    const int terminal = openTerminal(O_WRONLY | O_NONBLOCK);
    if (terminal < 0) return;
    if (tcflow(terminal, TCOOFF) != 0) ADD_FAILURE() << "tcflow(TCOOFF) failed";
    close(terminal);
}

void PtySession::resize(int rows, int cols) {
    winsize window{};
    window.ws_row = static_cast<unsigned short>(rows);
    window.ws_col = static_cast<unsigned short>(cols);
    if (master >= 0) ioctl(master, TIOCSWINSZ, &window);
}

void PtySession::putGameInForeground(bool inFront) {
    if (shell <= 0 || master < 0) return;
    kill(shell, inFront ? SIGUSR2 : SIGUSR1);
    const pid_t wanted = inFront ? game : shell;
    const auto deadline = Clock::now() + std::chrono::milliseconds(WAIT_MS);
    while (tcgetpgrp(master) != wanted) {
        if (msLeft(deadline) == 0) {
            ADD_FAILURE() << "the stand-in shell did not move the game";
            broken = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void PtySession::setModes(const termios& modes) {
    if (master >= 0) tcsetattr(master, TCSANOW, &modes);
}

// Appends what the terminal has within waitMs; false when nothing came. A
// terminal with no process left on it reports its end, and `gone` is set.
bool PtySession::readSome(int waitMs) {
    if (master < 0 || gone) return false;
    if (readableWithin({master}, waitMs) == 0) return false;
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) {
        gone = true;
        return false;
    }
    output.append(buffer, static_cast<std::size_t>(n));
    answerQuestions();
    return true;
}

// Answers the game's questions as a terminal does, as soon as they are read:
// the background (if this terminal answers it), then the device attributes.
void PtySession::answerQuestions() {
    static const std::string BACKGROUND_QUESTION = "\x1b]11;?\x1b\\";
    static const std::string ATTRIBUTES_QUESTION = "\x1b[c";
    for (;;) {
        const std::size_t backgroundAt = output.find(BACKGROUND_QUESTION, asked);
        const std::size_t attributesAt = output.find(ATTRIBUTES_QUESTION, asked);
        const std::size_t first = std::min(backgroundAt, attributesAt);
        if (first == std::string::npos) break;
        if (first == backgroundAt) {
            ++backgroundQuestions;
            if (background != nullptr) answerBackground(background);
            asked = backgroundAt + BACKGROUND_QUESTION.size();
        } else {
            ++attributesQuestions;
            if (answersAttributes) send("\x1b[?62;22c");
            asked = attributesAt + ATTRIBUTES_QUESTION.size();
        }
    }
}

void PtySession::answerBackground(std::string_view colour) {
    send("\x1b]11;" + std::string(colour) + "\x1b\\");
}

std::string PtySession::readUntil(std::string_view text) {
    std::size_t which = 0;
    return readUntilOneOf({std::string(text)}, which);
}

std::string PtySession::readUntilOneOf(const std::vector<std::string>& texts, std::size_t& which) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(WAIT_MS);
    for (;;) {
        std::size_t end = std::string::npos;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::size_t at = output.find(texts[i], seen);
            if (at != std::string::npos && at + texts[i].size() < end) {
                end = at + texts[i].size();
                which = i;
            }
        }
        if (end != std::string::npos) {
            std::string chunk = output.substr(seen, end - seen);
            seen = end;
            return chunk;
        }
        // After a failed wait the journey is off its track: no more waits.
        if (broken) return "";
        if (gone || msLeft(deadline) == 0) break;
        readSome(msLeft(deadline));
    }
    broken = true;
    if (gone && mayEnd) return "";
    constexpr std::size_t SHOWN = 800;
    const std::size_t unread = output.size() - seen;
    ADD_FAILURE() << "no " << testing::PrintToString(texts)
                  << " within the wait; the unread output ends in "
                  << testing::PrintToString(output.substr(output.size() - std::min(unread, SHOWN)));
    return "";
}

termios PtySession::modes() const {
    termios now{};
    if (master >= 0) tcgetattr(master, &now);
    return now;
}

// Empties the terminal of what the game wrote; it reports its end (EIO) once
// the game, its last user, is gone.
void PtySession::drain() {
    const auto deadline = Clock::now() + std::chrono::milliseconds(WAIT_MS);
    while (readSome(msLeft(deadline))) {
    }
}

int PtySession::nextStatus() {
    // A game that was allowed to end and did still reports how it ended.
    if (broken && !(mayEnd && gone)) return -1;
    const auto deadline = Clock::now() + std::chrono::milliseconds(WAIT_MS);
    for (;;) {
        // Reading on keeps the game from blocking on a full terminal.
        const bool watchTerminal = master >= 0 && !gone;
        const unsigned ready =
            readableWithin({events, watchTerminal ? master : -1}, msLeft(deadline));
        if (ready == 0) break;
        if ((ready & 1) != 0) {
            int status = 0;
            if (!readExactly(events, &status, sizeof status, deadline)) break;
            if (WIFEXITED(status) || WIFSIGNALED(status)) ended = true;
            return status;
        }
        readSome(0);
    }
    ADD_FAILURE() << "the game's state did not change within the wait";
    broken = true;
    return -1;
}

int PtySession::waitForEnd() {
    for (;;) {
        const int status = nextStatus();
        if (status == -1) return -1;
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            drain();
            return status;
        }
    }
}

void PtySession::closeTerminal() {
    if (master >= 0) close(master);
    master = -1;
}

std::string PtySession::file(const std::string& name) const {
    std::ifstream in(std::filesystem::path(dir) / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool PtySession::hasFile(const std::string& name) const {
    return std::filesystem::exists(std::filesystem::path(dir) / name);
}

// ---- Pipes --------------------------------------------------------------------------

namespace {

// The game in `dir` on the read end of `in` and the write end of `out` (and
// of `err`, when given, for its standard error), which this process then
// closes; `arguments` follow the program's name.
pid_t startOnPipes(const std::string& dir, const int in[2], const int out[2],
                   const std::vector<std::string>& arguments = {}, const int* err = nullptr) {
    std::vector<char*> argv{const_cast<char*>("karvane")};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        setEnvironment(SessionEnvironment{});
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        if (err != nullptr) dup2(err[1], STDERR_FILENO);
        if (chdir(dir.c_str()) != 0) _exit(126);
        execv(KARVANE_BINARY, argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    if (err != nullptr) close(err[1]);
    return child;
}

// Appends what `fd` gives until its writer closes it: true, or false when it
// is still open at the deadline.
bool readUntilClosed(int fd, std::string& output, Clock::time_point deadline) {
    while (msLeft(deadline) > 0) {
        if (readableWithin({fd}, msLeft(deadline)) == 0) return false;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return true;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    return false;
}

// The output closes as the game ends; it is given the rest of the wait to be
// gone, then stopped. Whether it ended by itself.
bool reap(pid_t child, bool outputClosed, int& status, Clock::time_point deadline) {
    bool ended = outputClosed;
    while (ended && waitpid(child, &status, WNOHANG) == 0) {
        if (msLeft(deadline) == 0) ended = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    return ended;
}

}  // namespace

PipeRun runWithPipes(std::string_view script, std::string_view afterPause) {
    PipeRun run;
    const std::string dir = makeTempDir();
    int in[2];
    int out[2];
    if (dir.empty() || !openCloseOnExecPipe(in)) return run;
    if (!openCloseOnExecPipe(out)) {
        close(in[0]);
        close(in[1]);
        return run;
    }
    const pid_t child = startOnPipes(dir, in, out);
    // The script fits the pipe, so the whole of it goes in before reading.
    writeAll(in[1], script.data(), script.size());
    if (!afterPause.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(PIPE_PAUSE_MS));
        writeAll(in[1], afterPause.data(), afterPause.size());
    }
    close(in[1]);
    const auto deadline = Clock::now() + std::chrono::milliseconds(WAIT_MS);
    const bool closed = readUntilClosed(out[0], run.output, deadline);
    close(out[0]);
    if (child > 0) run.ended = reap(child, closed, run.status, deadline);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return run;
}

ArgumentsRun runWithArguments(const std::vector<std::string>& arguments) {
    ArgumentsRun run;
    const std::string dir = makeTempDir();
    int in[2];
    int out[2];
    int err[2];
    if (dir.empty() || !openCloseOnExecPipe(in)) return run;
    if (!openCloseOnExecPipe(out) || !openCloseOnExecPipe(err)) {
        close(in[0]);
        close(in[1]);
        return run;
    }
    const pid_t child = startOnPipes(dir, in, out, arguments, err);
    // The input stays open: a game started by mistake waits at its menu.
    const auto deadline = Clock::now() + std::chrono::milliseconds(WAIT_MS);
    const bool closed = readUntilClosed(out[0], run.output, deadline) &&
                        readUntilClosed(err[0], run.errors, deadline);
    close(out[0]);
    close(err[0]);
    if (child > 0) run.ended = reap(child, closed, run.status, deadline);
    close(in[1]);
    std::error_code ignored;
    run.filesLeft = !std::filesystem::is_empty(dir, ignored);
    std::filesystem::remove_all(dir, ignored);
    return run;
}
