// The built game in a pseudo-terminal, run the way a shell runs a job: a
// stand-in shell leads the terminal's session and starts the game in a
// foreground process group of its own, so Ctrl-C, Ctrl-Z and a hangup reach
// the game as they would at a real console. The test writes bytes as a
// terminal sends them, reads back what the game writes (with the terminal's
// "\n" to "\r\n" translation), reads the terminal's modes and hears every
// stop, resume and end of the game.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// How long any wait lasts before it counts as a failure. Generous: a wait
// ends as soon as what it waits for arrives.
constexpr int WAIT_MS = 5000;

// What a terminal sends for the keys the game knows.
constexpr const char* UP = "\x1b[A";
constexpr const char* DOWN = "\x1b[B";
constexpr const char* RIGHT = "\x1b[C";
constexpr const char* LEFT = "\x1b[D";
constexpr const char* ENTER = "\r";
constexpr const char* ESC = "\x1b";

// Text as the game writes it, turned into the bytes the terminal passes on:
// output processing makes each "\n" a "\r\n".
std::string onWire(std::string_view text);

// Whether the game can be made to load a library of the tests' ahead of its
// own with LD_PRELOAD (Linux and the BSDs). macOS has DYLD_INSERT_LIBRARIES
// in its place, which its two-level namespace may ignore: the tests that
// interpose are skipped there, saying why.
#ifdef __APPLE__
constexpr bool PRELOAD_APPLIES = false;
#else
constexpr bool PRELOAD_APPLIES = true;
#endif
constexpr const char* NO_PRELOAD = "LD_PRELOAD does not apply on this system";

// What the test terminal answers when the game asks for its background.
constexpr const char* LIGHT_BACKGROUND = "rgb:ffff/ffff/ffff";
constexpr const char* DARK_BACKGROUND = "rgb:0000/0000/0000";

// The environment the game starts in: these, and no NO_COLOR or COLORFGBG
// unless given, whatever the tests run in.
struct SessionEnvironment {
    const char* term = "xterm-256color";
    const char* noColour = nullptr;    // NO_COLOR
    const char* colourFgBg = nullptr;  // COLORFGBG
};

// What a session may set up besides its size.
struct SessionOptions {
    // Files (name, contents) in the game's working directory at start.
    std::vector<std::pair<std::string, std::string>> files;
    bool outputToClosedPipe = false;  // standard output: a pipe nobody reads any more
    const char* preload = nullptr;    // a library loaded into the game
    bool inputClosed = false;         // started with standard input closed
    // A signal the game is started with ignored, as nohup starts it with
    // SIGHUP; 0: none.
    int ignoredSignal = 0;
    // A signal the game is started with blocked, as a parent's mask may
    // leave it; 0: none.
    int blockedSignal = 0;
    // A program (its full path, then its arguments) the game is started
    // under, as `strace -o trace` starts it; empty: the game itself.
    std::vector<std::string> runUnder{};
    long long fileSizeLimit = -1;  // the game's RLIMIT_FSIZE in bytes; -1: as inherited
    // A folder to play in, shared with other sessions and kept at the end;
    // empty: a fresh one of the session's own.
    std::string sharedDir{};
    // The game may end at any moment (a fault ends it): a wait that the end
    // cuts short is no failure, though it leaves the session `broken`.
    bool mayEnd = false;
    SessionEnvironment environment{};
    // The terminal's answer to the background question ("rgb:R/G/B"): dark
    // unless told otherwise, so a session sees the palette it always has; null:
    // it does not answer that one, as tmux and mosh do not. It answers the
    // device attributes question, as every terminal does, unless told not to.
    const char* background = DARK_BACKGROUND;
    bool answersAttributes = true;
};

// How a test stops the terminal's output, as a program on it can (the game
// keeps IXON off, so a typed Ctrl-S stops nothing).
enum class OutputStop {
    FLOW_OFF,  // tcflow(TCOOFF) by a program on the terminal
};

struct PtySession {
    // Starts the game in a fresh working directory, empty but for the
    // options' files, in a terminal of `rows` by `cols`.
    explicit PtySession(int rows = 30, int cols = 80, const SessionOptions& options = {});
    // Kills the game if it still runs and removes the working directory.
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    void send(std::string_view bytes);

    // Writes `text` to the terminal as a program on it does, through output
    // processing: what the stand-in shell shows while the game is stopped.
    void writeAsShell(std::string_view text);

    // Stops the terminal's output and returns once it is stopped: a write to
    // the terminal then blocks until the output is restarted.
    void stopOutput(OutputStop how);

    // Gives the terminal a new size; the kernel tells the game with SIGWINCH.
    void resize(int rows, int cols);

    // Reads until `text` appears in what no earlier call has returned, and
    // returns those bytes through the end of the match. On a timeout it
    // records a test failure and returns "", and every later wait of this
    // session gives up at once.
    std::string readUntil(std::string_view text);
    // The same for whichever of `texts` comes first; sets `which` to its
    // index.
    std::string readUntilOneOf(const std::vector<std::string>& texts, std::size_t& which);

    // Sends, as the terminal does, its answer to the background question,
    // with `colour` ("rgb:R/G/B") as its text.
    void answerBackground(std::string_view colour);

    // The terminal's modes now, as the game has set them.
    termios modes() const;
    // Sets the terminal's modes, as a shell does for its own prompt.
    void setModes(const termios& modes);
    // Moves the game to the terminal's foreground or, leaving the stand-in
    // shell there, to the background; returns once the terminal says so.
    void putGameInForeground(bool inFront);

    // The next change of the game's state as waitpid reports it (stopped,
    // continued, exited, killed), reading output meanwhile; -1 on a timeout.
    int nextStatus();
    // Waits for the game to end and reads its output to the last byte;
    // returns the waitpid status, or -1 on a timeout.
    int waitForEnd();
    // Hangs the terminal up: the game's input ends.
    void closeTerminal();

    // A file in the game's working directory; "" when it does not exist.
    std::string file(const std::string& name) const;
    bool hasFile(const std::string& name) const;

    std::string dir;       // the game's working directory
    pid_t game = -1;       // the game's process id
    termios initial{};     // the terminal's modes before the game started
    std::string output;    // every byte read from the terminal so far
    std::size_t seen = 0;  // how much of `output` readUntil has returned
    bool broken = false;   // a wait has failed, or the game ended before it

    // The questions the game has asked the terminal so far.
    int backgroundQuestions = 0;
    int attributesQuestions = 0;

private:
    int openTerminal(int flags);
    bool readSome(int waitMs);
    void answerQuestions();
    void drain();

    bool mayEnd = false;
    bool ownsDir = true;
    int master = -1;
    int events = -1;  // the stand-in shell reports the game's states here
    pid_t shell = -1;
    bool ended = false;  // the game's end has been reported
    bool gone = false;   // the terminal has reported that nobody uses it
    const char* background = nullptr;
    bool answersAttributes = true;
    std::size_t asked = 0;  // how much of `output` has been searched for questions
};

// A run with standard input and output connected to pipes.
struct PipeRun {
    bool ended = false;  // false: still running at the deadline, then killed
    int status = -1;     // waitpid status
    std::string output;
};

// How long a script pauses between its two parts: far longer than a lone
// Esc waits for the rest of a sequence.
constexpr int PIPE_PAUSE_MS = 500;

// Runs the game in a fresh working directory with `script` as its standard
// input, then, after a pause of PIPE_PAUSE_MS, `afterPause`, then end of
// input; its output goes to a pipe.
PipeRun runWithPipes(std::string_view script, std::string_view afterPause = {});

// A run with arguments, standard output and standard error each on a pipe
// of their own, and standard input a pipe that stays open.
struct ArgumentsRun {
    bool ended = false;  // false: still running at the deadline, then killed
    int status = -1;     // waitpid status
    std::string output;
    std::string errors;
    bool filesLeft = false;  // the working directory holds anything at the end
};

ArgumentsRun runWithArguments(const std::vector<std::string>& arguments);

// The modes a terminal restore must bring back exactly, but for the flag a
// driver sets on its own (PENDIN).
bool sameModes(const termios& a, const termios& b);
