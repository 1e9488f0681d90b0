// What strace saw the game do to its files: the calls a journey makes on
// them, learned from one traced run, and the call a fault was injected into.
#pragma once

#include <string>
#include <vector>

// One system call on the game's files, as strace -y printed it.
struct FileCall {
    std::string name;         // the system call: "write", "rename", ...
    int ordinal = 0;          // 1 for the run's first call of that name, 2 for the next...
    std::string target;       // the file or files it names, temporaries as "<file>~"
    std::string line;         // the whole line, for a failure's message
    int ordinalOnTarget = 0;  // counted as `ordinal`, among the calls on `target` only
};

// The calls in `trace` on files in `dir` (the game's working folder), made
// after the game's first read of a key: the start's own reading is not on
// the journey's path.
std::vector<FileCall> callsOnFiles(const std::string& trace, const std::string& dir);

// The call of `name` numbered `ordinal` in `trace`, where the fault was
// injected (strace marks only some of them); an empty name when the trace
// holds fewer.
FileCall nthCall(const std::string& trace, const std::string& dir, const std::string& name,
                 int ordinal);

// A folder of the test's own (for traces, or a run's files), removed
// afterwards; its path is "" when it could not be made.
struct ScratchFolder {
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string path;
};

// The command that starts the game under strace with `options`, its trace
// written to `traceFile`, through `through` (a program and its arguments,
// such as prlimit's), if any: a session's runUnder.
std::vector<std::string> underStrace(const std::string& traceFile,
                                     const std::vector<std::string>& options,
                                     const std::vector<std::string>& through = {});

// Where `program` is on the PATH, or "" when it is not installed.
std::string programPath(const std::string& program);

// Where strace is, or "" when it is not installed.
std::string stracePath();

// Why tracing fails on this machine (ptrace not permitted, say), or "" when a
// traced program runs.
std::string whyTracingFails();
