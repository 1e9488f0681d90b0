// One fault at each call a save or a game's end makes on the files, in the
// real program under strace: a traced run learns the calls, then each call
// fails in a run of its own (a full disk, an I/O error, an interrupted call,
// a terminating signal, a kill), and every run is checked as a player would
// check it afterwards. A file size limit cuts the write short, and several
// copies finish games at once on a slow disk.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "journey.h"
#include "pty_session.h"
#include "support/history_log.h"
#include "trace.h"

namespace fs = std::filesystem;

namespace {

// ---- The two paths and their files --------------------------------------------

enum class Path { SAVE, GAME_END };

void PrintTo(Path path, std::ostream* out) {
    *out << (path == Path::SAVE ? "the save" : "the game's end");
}

const std::string SAVED = "saved_game.txt";
const std::string LOG = "game_history.txt";
const std::string TABLE = "stats.txt";

// The files before the journey: a saved game other than the one the journey
// saves, five games in the log, one person in the table.
const std::map<std::string, std::string> OLD_FILES = {
    {SAVED, "4\n1\n1\nAnn\n0\nBob\n0\n B  \n BB \n BW \n    \n"},
    {LOG, records(1, 5)},
    {TABLE, "Zed 40 1 0 0 1\n"},
};

// The files a path writes, each with the words its failure is told in.
std::vector<std::pair<std::string, std::string>> written(Path path) {
    if (path == Path::SAVE) return {{SAVED, "Could not save the game: " + SAVED}};
    return {{LOG, "Could not record this game: " + LOG},
            {TABLE, "Could not record this game: " + TABLE}};
}

std::map<std::string, std::string> filesIn(const PtySession& session) {
    std::map<std::string, std::string> files;
    for (const auto& [name, contents] : OLD_FILES) {
        if (session.hasFile(name)) files[name] = session.file(name);
    }
    return files;
}

// Whatever else is in the folder, by name: temporaries left behind.
std::map<std::string, std::string> strayFiles(const PtySession& session) {
    std::map<std::string, std::string> stray;
    for (const auto& entry : fs::directory_iterator(session.dir)) {
        const std::string name = entry.path().filename().string();
        if (OLD_FILES.count(name) == 0) stray[name] = session.file(name);
    }
    return stray;
}

std::string namesOf(const std::map<std::string, std::string>& files) {
    std::string names;
    for (const auto& [name, contents] : files) names += " " + name;
    return names;
}

// ---- One run ---------------------------------------------------------------------

struct Outcome {
    int status = -1;
    bool completed = false;  // the journey reached the menu again
    std::string output;
    std::map<std::string, std::string> files;
    std::map<std::string, std::string> stray;
    bool modesRestored = false;
    std::string trace;
    std::string dir;
};

// From the menu: a game set up and quit with a save; the menu again, after
// the failure's notice and its key when the save failed.
bool saveJourney(PtySession& session) {
    startTwoPlayerGame(session, "Ann", "Bob", 4, false);
    answerQuit(session, true);
    std::size_t which = 0;
    session.readUntilOneOf({menuDrawn(), onWire("Press any key to continue...\n")}, which);
    if (session.broken) return false;
    if (which == 1) {
        session.send(" ");
        session.readUntil(menuDrawn());
    }
    return !session.broken;
}

// From the menu: a whole game, its result screen and back to the menu.
bool gameEndJourney(PtySession& session) {
    finishGame(session, "Ann", "Bob");
    session.send(" ");
    session.readUntil(menuDrawn());
    return !session.broken;
}

// Runs the path's journey in a folder holding OLD_FILES, the game started
// under `runUnder` (with its trace written to `traceFile`) and with a file
// size limit, then leaves by Exit.
Outcome runPath(Path path, const std::vector<std::string>& runUnder, const std::string& traceFile,
                long long fileSizeLimit = -1, const std::string& dir = "") {
    SessionOptions options;
    options.sharedDir = dir;
    options.files.assign(OLD_FILES.begin(), OLD_FILES.end());
    options.runUnder = runUnder;
    options.fileSizeLimit = fileSizeLimit;
    options.mayEnd = true;
    PtySession session(30, 80, options);
    Outcome run;
    session.readUntil(menuDrawn());
    if (!session.broken)
        run.completed = path == Path::SAVE ? saveJourney(session) : gameEndJourney(session);
    if (run.completed) openEntry(session, 5);
    run.status = session.waitForEnd();
    EXPECT_NE(run.status, -1) << "the game did not end";
    run.output = session.output;
    run.files = filesIn(session);
    run.stray = strayFiles(session);
    run.modesRestored = sameModes(session.modes(), session.initial);
    run.dir = session.dir;
    std::ifstream in(traceFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    run.trace = text.str();
    return run;
}

// ---- What a run must leave ---------------------------------------------------------

enum class State { OLD, NEW, TORN };

void PrintTo(State state, std::ostream* out) {
    *out << (state == State::OLD ? "old" : state == State::NEW ? "new" : "torn");
}

State stateOf(const std::string& name, const Outcome& run, const Outcome& learned) {
    const auto now = run.files.find(name);
    const std::string contents = now == run.files.end() ? "" : now->second;
    const auto old = OLD_FILES.find(name);
    if (old != OLD_FILES.end() && contents == old->second) return State::OLD;
    const auto made = learned.files.find(name);
    if (made != learned.files.end() && withoutDates(contents) == withoutDates(made->second))
        return State::NEW;
    return State::TORN;
}

// Every written file is old or new; when the journey went to its end, a
// failure is told for exactly the files left old: a close that fails after
// its file was synced is no failure.
void checkFiles(Path path, const Outcome& run, const Outcome& learned, const std::string& what) {
    for (const auto& [name, told] : written(path)) {
        const State state = stateOf(name, run, learned);
        EXPECT_NE(state, State::TORN) << what << ": " << name << " is neither old nor new:\n"
                                      << (run.files.count(name) ? run.files.at(name) : "(gone)");
        if (!run.completed || state == State::TORN) continue;
        const bool toldOf = run.output.find(told) != std::string::npos;
        EXPECT_EQ(toldOf, state == State::OLD)
            << what << ": " << name
            << (state == State::OLD ? " was not saved, and not told"
                                    : " was saved, yet told as failed");
    }
}

// A catchable signal ends the program by that signal, the terminal handed
// back and no temporary left.
void checkSignalled(const Outcome& run, int signal, const std::string& what) {
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == signal)
        << what << ": ended with status " << run.status;
    EXPECT_TRUE(run.modesRestored) << what << ": the terminal's modes were not restored";
    EXPECT_NE(run.output.rfind("\x1b[?25h\x1b[?1049l"), std::string::npos)
        << what << ": the screen was not handed back";
    EXPECT_TRUE(run.stray.empty()) << what << ": a temporary was left:" << namesOf(run.stray);
}

// The next start reads what the run left: the saved game loads, the viewer
// counts the log's games.
void checkNextStart(Path path, const Outcome& run, const Outcome& learned,
                    const std::string& what) {
    for (const auto& [name, told] : written(path)) {
        if (stateOf(name, run, learned) == State::TORN) return;
    }
    SessionOptions options;
    options.files.assign(run.files.begin(), run.files.end());
    PtySession session(30, 80, options);
    session.readUntil(menuDrawn());
    if (path == Path::SAVE) {
        openEntry(session, 1);
        session.readUntil("Saved game loaded successfully.");
    } else {
        const int total = stateOf(LOG, run, learned) == State::NEW ? 6 : 5;
        openEntry(session, 3);
        session.readUntil("Total Records: " + std::to_string(total));
    }
    EXPECT_FALSE(session.broken) << what << ": the next start did not read the files";
}

}  // namespace

namespace {

// ---- Faults at each call ---------------------------------------------------------------

struct Fault {
    const char* name;
    const char* action;  // what strace's injection does at the call
    int signal;          // the signal that then ends the program, or 0
    int error;           // the error the call then fails with, or 0
};

void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.name;
}

const Fault KILLED = {"Killed", "signal=SIGKILL", SIGKILL, 0};

const Fault FAULTS[] = {
    {"FullDisk", "error=ENOSPC", 0, ENOSPC},
    {"IoError", "error=EIO", 0, EIO},
    {"Interrupted", "error=EINTR", 0, EINTR},
    {"Terminated", "signal=SIGTERM", SIGTERM, 0},
    KILLED,
};

// A failure told is told with the error that made it.
void checkReason(const Outcome& run, int error, const std::string& what) {
    if (run.output.find("Could not") == std::string::npos) return;
    EXPECT_NE(run.output.find(std::string(": ") + std::strerror(error)), std::string::npos)
        << what << ": the failure is not told with its own error";
}

// An interrupted call is made again: the journey saves everything and tells
// nothing. Only close is not (on Linux the descriptor is closed by then).
void checkRetried(Path path, const Outcome& run, const Outcome& learned, const std::string& what) {
    for (const auto& [name, told] : written(path)) {
        EXPECT_EQ(stateOf(name, run, learned), State::NEW)
            << what << ": " << name << " was not saved";
    }
}

// While the record and the table are written, the terminating signals wait:
// a signal at any call leaves both files old or both new.
void checkNotSplit(Path path, const Outcome& run, const Outcome& learned, const std::string& what) {
    if (path != Path::GAME_END) return;
    const bool logged = stateOf(LOG, run, learned) == State::NEW;
    const bool counted = stateOf(TABLE, run, learned) == State::NEW;
    EXPECT_EQ(logged, counted) << what << ": the game is in one file and not in the other";
}

// A run with nothing injected, tracing every call on a file or descriptor.
Outcome learn(Path path, const std::string& traceFile) {
    Outcome run = runPath(path, underStrace(traceFile, {"-e", "trace=%file,%desc"}), traceFile);
    EXPECT_TRUE(run.completed && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
        << "the journey did not go through untouched: " << run.status;
    EXPECT_EQ(run.output.find("Could not"), std::string::npos) << "a failure with no fault";
    return run;
}

// The fault at `call`, in a folder `dir`. The calls of its name are counted
// from the start; a read is counted among the reads of its file only (-P),
// since the terminal's keys and answers come in varying numbers of reads. A
// fault that landed on another call than the one learned is run again.
Outcome faultAt(Path path, const FileCall& call, const Fault& fault, const std::string& traceFile,
                int& retried, const std::vector<std::string>& through = {}) {
    const bool byFile = call.name == "read";
    const int ordinal = byFile ? call.ordinalOnTarget : call.ordinal;
    const std::string inject =
        "inject=" + call.name + ":" + fault.action + ":when=" + std::to_string(ordinal);
    for (int attempt = 0; attempt < 5; ++attempt) {
        const ScratchFolder dir;
        std::vector<std::string> options = {"-e", "trace=" + call.name, "-e", inject};
        if (byFile) options.insert(options.end(), {"-P", dir.path + "/" + call.target});
        Outcome run =
            runPath(path, underStrace(traceFile, options, through), traceFile, -1, dir.path);
        if (nthCall(run.trace, run.dir, call.name, ordinal).target == call.target) return run;
        ++retried;
    }
    ADD_FAILURE() << "the fault never landed on " << call.line;
    return {};
}

// The calls from the record's append to the table's rename, both included:
// a kill there leaves the game in the log and not in the table. Empty (first
// past last) when the learned calls have no such pair.
struct KillWindow {
    std::size_t first = 1;
    std::size_t last = 0;
};

KillWindow killWindow(const std::vector<FileCall>& calls) {
    KillWindow window;
    bool appended = false;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (!appended && calls[i].name == "write" && calls[i].target == LOG) {
            window.first = i;
            appended = true;
        }
        const bool renamed =
            calls[i].name.rfind("rename", 0) == 0 && calls[i].target == TABLE + "~ " + TABLE;
        if (appended && renamed) window.last = i;
    }
    return window;
}

// In that window, only the log's own calls (its sync, its close): the table
// is ready in its temporary before the append.
void checkKillWindow(const std::vector<FileCall>& calls) {
    const KillWindow window = killWindow(calls);
    ASSERT_LE(window.first, window.last) << "no append to the log, or no table replaced after it";
    for (std::size_t i = window.first + 1; i < window.last; ++i) {
        EXPECT_EQ(calls[i].target, LOG)
            << "a kill here would leave the game in the log and not in the table: "
            << calls[i].line;
    }
}

void checkKilled(Path path, const Outcome& run, const Outcome& learned, bool inWindow,
                 const std::string& what) {
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL)
        << what << ": ended with status " << run.status;
    if (path != Path::GAME_END) return;
    const State log = stateOf(LOG, run, learned);
    const State table = stateOf(TABLE, run, learned);
    EXPECT_FALSE(log == State::NEW && table == State::OLD && !inWindow)
        << what << ": the game is in the log and not in the table";
    EXPECT_FALSE(log == State::OLD && table == State::NEW)
        << what << ": the table counts a game the log does not hold";
}

const char* nameOf(Path path) {
    return path == Path::SAVE ? "Save" : "GameEnd";
}

// A temporary that a kill left is removed by the next copy to take the
// lock: the next save or recording in the folder.
void checkLeftoversRemoved(Path path, const Outcome& run, const std::string& what) {
    if (run.stray.empty()) return;
    SessionOptions options;
    options.files.assign(run.files.begin(), run.files.end());
    options.files.insert(options.files.end(), run.stray.begin(), run.stray.end());
    PtySession session(30, 80, options);
    session.readUntil(menuDrawn());
    const bool done = path == Path::SAVE ? saveJourney(session) : gameEndJourney(session);
    EXPECT_TRUE(done) << what << ": the next journey did not go through";
    const auto left = strayFiles(session);
    EXPECT_TRUE(left.empty()) << what << ": what a kill left stays after the next journey:"
                              << namesOf(left);
}

// What a fault at calls[at] must leave, and what the next start finds.
void checkFault(Path path, const Fault& fault, const std::vector<FileCall>& calls, std::size_t at,
                const Outcome& run, const Outcome& learned) {
    const std::string what = std::string(fault.name) + " at " + calls[at].line;
    checkFiles(path, run, learned, what);
    if (fault.error != 0) checkReason(run, fault.error, what);
    if (fault.error == EINTR && calls[at].name != "close") checkRetried(path, run, learned, what);
    if (fault.signal == SIGKILL) {
        const KillWindow window = killWindow(calls);
        checkKilled(path, run, learned, window.first <= at && at <= window.last, what);
        checkLeftoversRemoved(path, run, what);
    }
    if (fault.signal == SIGTERM) {
        checkSignalled(run, SIGTERM, what);
        checkNotSplit(path, run, learned, what);
    }
    checkNextStart(path, run, learned, what);
}

class FaultAtEachCall : public testing::TestWithParam<std::tuple<Path, Fault>> {};

TEST_P(FaultAtEachCall, LeavesEveryFileOldOrNewAndTellsEachFailure) {
    const auto& [path, fault] = GetParam();
    ASSERT_EQ(whyTracingFails(), "");
    ScratchFolder traces;
    const std::string traceFile = traces.path + "/trace";
    const Outcome learned = learn(path, traceFile);
    const std::vector<FileCall> calls = callsOnFiles(learned.trace, learned.dir);
    ASSERT_FALSE(calls.empty()) << "no call on the files was learned";
    if (path == Path::GAME_END && fault.signal == SIGKILL) checkKillWindow(calls);
    int retried = 0;
    for (std::size_t at = 0; at < calls.size(); ++at) {
        const Outcome run = faultAt(path, calls[at], fault, traceFile, retried);
        if (run.status != -1) checkFault(path, fault, calls, at, run, learned);  // -1: said already
    }
    std::cout << "[ faults   ] " << nameOf(path) << ", " << fault.name << ": " << calls.size()
              << " cases, " << retried << " run again\n";
}

INSTANTIATE_TEST_SUITE_P(, FaultAtEachCall,
                         testing::Combine(testing::Values(Path::SAVE, Path::GAME_END),
                                          testing::ValuesIn(FAULTS)),
                         [](const testing::TestParamInfo<std::tuple<Path, Fault>>& instance) {
                             return std::string(nameOf(std::get<0>(instance.param))) +
                                    std::get<1>(instance.param).name;
                         });

// ---- A file size limit ---------------------------------------------------------------

class ShortWrite : public testing::TestWithParam<Path> {};

// The limit falls inside the file's new bytes (the saved game's temporary,
// the log's record): the write comes up short and the next one fails.
TEST_P(ShortWrite, UnderAFileSizeLimitIsUndoneAndTold) {
    const Path path = GetParam();
    const Outcome learned = runPath(path, {}, "");
    ASSERT_TRUE(learned.completed);
    const std::string& file = path == Path::SAVE ? SAVED : LOG;
    const std::size_t base = path == Path::SAVE ? 0 : OLD_FILES.at(LOG).size();
    const std::size_t grown = learned.files.at(file).size() - base;
    for (const std::size_t cut : {std::size_t{1}, grown / 2, grown - 1}) {
        const std::string what = "a limit " + std::to_string(cut) + " bytes into " + file;
        const std::size_t limit = base + cut;
        const Outcome run = runPath(path, {}, "", static_cast<long long>(limit));
        EXPECT_TRUE(run.completed) << what;
        checkFiles(path, run, learned, what);
        checkNextStart(path, run, learned, what);
    }
    std::cout << "[ faults   ] " << nameOf(path) << ", ShortWrite: 3 cases\n";
}

INSTANTIATE_TEST_SUITE_P(, ShortWrite, testing::Values(Path::SAVE, Path::GAME_END),
                         [](const testing::TestParamInfo<Path>& instance) {
                             return std::string(nameOf(instance.param));
                         });

// ---- A kill after a short append -------------------------------------------------------

// The record cut short by a file size limit, then a kill at each call from
// the short write on (before the cut-back, say): whatever part of the record
// is left, the next game's recording cuts it back, and the log then holds the
// old games and the new one, each whole.
TEST(ShortAppendThenKill, LeavesNoTailThatTheNextRecordKeeps) {
    ASSERT_EQ(whyTracingFails(), "");
    const std::string prlimit = programPath("prlimit");
    ASSERT_NE(prlimit, "") << "prlimit is not installed (Debian: util-linux)";
    const Outcome whole = runPath(Path::GAME_END, {}, "");
    ASSERT_TRUE(whole.completed);
    const std::size_t old = OLD_FILES.at(LOG).size();
    const std::string limit = std::to_string(old + (whole.files.at(LOG).size() - old) / 2);
    const std::vector<std::string> limited = {prlimit, "--fsize=" + limit + ":" + limit};
    ScratchFolder traces;
    const std::string traceFile = traces.path + "/trace";
    const Outcome learned = runPath(
        Path::GAME_END, underStrace(traceFile, {"-e", "trace=%file,%desc"}, limited), traceFile);
    const std::vector<FileCall> calls = callsOnFiles(learned.trace, learned.dir);
    const auto append = std::find_if(calls.begin(), calls.end(), [](const FileCall& call) {
        return call.name == "write" && call.target == LOG;
    });
    ASSERT_NE(append, calls.end()) << "no append to the log was learned";
    int retried = 0;
    for (auto call = append; call != calls.end(); ++call) {
        const Outcome run = faultAt(Path::GAME_END, *call, KILLED, traceFile, retried, limited);
        if (run.status == -1) continue;  // said already
        SessionOptions options;
        options.files.assign(run.files.begin(), run.files.end());
        options.files.insert(options.files.end(), run.stray.begin(), run.stray.end());
        PtySession next(30, 80, options);
        next.readUntil(menuDrawn());
        gameEndJourney(next);
        EXPECT_EQ(withoutDates(next.file(LOG)), withoutDates(whole.files.at(LOG)))
            << "a kill at " << call->line << " under the limit, then a game";
    }
    std::cout << "[ faults   ] GameEnd, ShortAppendThenKill: " << calls.end() - append << " cases, "
              << retried << " run again\n";
}

// ---- A slow disk under several copies ------------------------------------------------------

constexpr int COPIES = 6;
constexpr int GAMES_EACH = 2;

// Copy `copy` finishes its games in `dir` while every fsync takes 100 ms.
void playOnASlowDisk(const std::string& dir, int copy) {
    SessionOptions options;
    options.sharedDir = dir;
    options.runUnder =
        underStrace("/dev/null", {"-e", "trace=fsync", "-e", "inject=fsync:delay_exit=100ms"});
    PtySession session(30, 80, options);
    session.readUntil(menuDrawn());
    for (int game = 0; game < GAMES_EACH; ++game) {
        finishGame(session, "A" + std::to_string(copy), "B" + std::to_string(copy));
        session.send(" ");
        session.readUntil(menuDrawn());
    }
}

// The games a person has in the table, or -1 when the person is missing.
int gamesOf(const std::string& table, const std::string& name) {
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string who;
        int score = 0;
        int wins = 0;
        int losses = 0;
        int draws = 0;
        int games = 0;
        if (fields >> who >> score >> wins >> losses >> draws >> games && who == name) return games;
    }
    return -1;
}

// The copies play in one folder at once; then the whole of `name` there.
std::string afterCopiesPlayed(const std::string& dir, const std::string& name) {
    std::vector<std::thread> copies;
    for (int copy = 0; copy < COPIES; ++copy) copies.emplace_back(playOnASlowDisk, dir, copy);
    for (std::thread& copy : copies) copy.join();
    std::ifstream file(dir + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void expectEveryGameCounted(const std::string& table) {
    for (int copy = 0; copy < COPIES; ++copy) {
        for (const char* side : {"A", "B"}) {
            const std::string name = side + std::to_string(copy);
            EXPECT_EQ(gamesOf(table, name), GAMES_EACH) << name << " in\n" << table;
        }
    }
}

TEST(SlowDisk, CopiesFinishingGamesAtOnceCountEveryGameInBothFiles) {
    ASSERT_EQ(whyTracingFails(), "");
    ScratchFolder folder;
    const std::string table = afterCopiesPlayed(folder.path, TABLE);
    std::ifstream logFile(folder.path + "/" + LOG);
    std::ostringstream log;
    log << logFile.rdbuf();
    int recorded = 0;
    for (std::size_t at = log.str().find("\nWinner: "); at != std::string::npos;
         at = log.str().find("\nWinner: ", at + 1))
        ++recorded;
    EXPECT_EQ(recorded, COPIES * GAMES_EACH);
    expectEveryGameCounted(table);
}

// A folder in the log's place: no game reaches the log, and the table still
// counts every one, the copies taking turns all the same.
TEST(SlowDisk, CopiesWithNoLogToOpenCountEveryGameInTheTable) {
    ASSERT_EQ(whyTracingFails(), "");
    ScratchFolder folder;
    fs::create_directory(folder.path + "/" + LOG);
    expectEveryGameCounted(afterCopiesPlayed(folder.path, TABLE));
}

}  // namespace
