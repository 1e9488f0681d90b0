/*
 * Turns the text of an strace run into records of the calls that touched the game's files, and
 * supplies what such a run needs: a scratch folder, the command prefix and a check that tracing
 * works. Both parsers go line by line through splitCall and then targetOf, which prefers the path
 * printed beside a descriptor and falls back on quoted names. That path is there because
 * underStrace passes -y, so the command and the parsing must change together. Call whyTracingFails
 * before underStrace, which would otherwise put an empty program name first when strace is absent.
 */
#include "trace.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

const char* const FILES[] = {"saved_game.txt", "game_history.txt", "stats.txt"};

// A name in the folder as a target: one of the game's files, its temporary
// (any name that starts with the file's and goes on) as "<file>~", or ".".
std::string asTarget(const std::string& name) {
    if (name == ".") return name;
    for (const std::string file : FILES) {
        if (name == file) return name;
        // The dot is part of the match: "stats.txt.ab" becomes "stats.txt~", but "stats.txtold" is
        // no target.
        if (name.rfind(file + ".", 0) == 0) return file + "~";
    }
    return "";
}

// The descriptor's path that -y prints after a call's first argument, as a
// target when it lies in `dir`: "3</dir/stats.txt>".
std::string descriptorTarget(const std::string& arguments, const std::string& dir) {
    // A first argument such as AT_FDCWD has no leading digit, so those calls are left to
    // nameTargets.
    if (arguments.empty() || arguments[0] < '0' || arguments[0] > '9') return "";
    const std::size_t open = arguments.find('<');
    const std::size_t close = arguments.find('>', open);
    if (open == std::string::npos || close == std::string::npos) return "";
    const std::string path = arguments.substr(open + 1, close - open - 1);
    if (path == dir) return ".";
    // The slash keeps a sibling out: with dir "/tmp/a", the path "/tmp/ab/stats.txt" does not
    // match.
    if (path.rfind(dir + "/", 0) != 0) return "";
    return asTarget(path.substr(dir.size() + 1));
}

// The quoted names among a call's arguments that are the game's files.
std::string nameTargets(const std::string& arguments) {
    std::string targets;
    // Takes quotes in pairs and keeps argument order, so a rename of "stats.txt.ab" to "stats.txt"
    // gives "stats.txt~ stats.txt".
    for (std::size_t at = arguments.find('"'); at != std::string::npos;) {
        const std::size_t end = arguments.find('"', at + 1);
        if (end == std::string::npos) break;
        const std::string target = asTarget(arguments.substr(at + 1, end - at - 1));
        if (!target.empty()) targets += (targets.empty() ? "" : " ") + target;
        at = arguments.find('"', end + 1);
    }
    return targets;
}

// Splits "name(arguments) = result" into its name and the rest.
bool splitCall(const std::string& line, std::string& name, std::string& arguments) {
    const std::size_t open = line.find('(');
    // Signal and exit lines ("--- SIGCHLD ...", "+++ exited with 0 +++") are not calls and must
    // not be counted.
    if (open == 0 || open == std::string::npos || line[0] == '-' || line[0] == '+') return false;
    name = line.substr(0, open);
    arguments = line.substr(open + 1);
    return true;
}

std::string targetOf(const std::string& arguments, const std::string& dir) {
    const std::string byDescriptor = descriptorTarget(arguments, dir);
    return byDescriptor.empty() ? nameTargets(arguments) : byDescriptor;
}

}  // namespace

std::vector<FileCall> callsOnFiles(const std::string& trace, const std::string& dir) {
    std::vector<FileCall> calls;
    std::map<std::string, int> seen;
    std::map<std::string, int> seenOnTarget;
    bool keysRead = false;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        std::string name;
        std::string arguments;
        if (!splitCall(line, name, arguments)) continue;
        // Both counters advance before the key check, so ordinals count from the start of the run:
        // if two writes precede the first key, the next write is number 3.
        const int ordinal = ++seen[name];
        if (name == "read" && arguments.rfind("0<", 0) == 0) keysRead = true;
        const std::string target = targetOf(arguments, dir);
        if (target.empty()) continue;
        const int onTarget = ++seenOnTarget[name + " " + target];
        if (keysRead) calls.push_back({name, ordinal, target, line, onTarget});
    }
    return calls;
}

FileCall nthCall(const std::string& trace, const std::string& dir, const std::string& name,
                 int ordinal) {
    std::istringstream lines(trace);
    int seen = 0;
    for (std::string line; std::getline(lines, line);) {
        std::string called;
        std::string arguments;
        // The order of the tests matters: `seen` advances only for lines whose name matches.
        if (!splitCall(line, called, arguments) || called != name || ++seen < ordinal) continue;
        // The count on the target is not worked out here and stays 0.
        return {name, ordinal, targetOf(arguments, dir), line, 0};
    }
    return {};
}

ScratchFolder::ScratchFolder() {
    // mkdtemp writes the chosen name over the X's, so the string must be modifiable.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "karvane-faults-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

// A sanitized game's leak check cannot run under a tracer and would fail
// the run at its exit.
constexpr const char* NO_LEAK_CHECK = "ASAN_OPTIONS=detect_leaks=0";

std::vector<std::string> underStrace(const std::string& traceFile,
                                     const std::vector<std::string>& options,
                                     const std::vector<std::string>& through) {
    std::vector<std::string> command = {stracePath(), "-o", traceFile, "-y", "-E", NO_LEAK_CHECK};
    // strace's own options must come before the first program word; `through` stays last so that
    // the game's command can follow it.
    command.insert(command.end(), options.begin(), options.end());
    command.insert(command.end(), through.begin(), through.end());
    return command;
}

std::string programPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

std::string stracePath() {
    return programPath("strace");
}

std::string whyTracingFails() {
    const std::string strace = stracePath();
    if (strace.empty()) return "strace is not installed (Debian: strace)";
    // Traces a trivial program for real, since an installed strace may still be refused; 2>&1
    // brings its complaint into the pipe for the returned message.
    const std::string command = strace + " -o /dev/null true 2>&1";
    FILE* run = popen(command.c_str(), "r");
    if (run == nullptr) return "strace cannot be started";
    std::string said;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, run) != nullptr) said += buffer;
    const int status = pclose(run);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
    return "strace cannot trace here: " + (said.empty() ? std::string("it failed") : said);
}
