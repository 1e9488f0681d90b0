// The program's command line, run as a shell runs it: --help and --version
// answer on standard output, anything else is refused with the usage line,
// and none of them starts the game.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <string>
#include <vector>

#include "pty_session.h"

namespace {

constexpr const char* USAGE = "usage: karvane [--help | --version]\n";

// The version of the newest changelog entry: "karvane (V) ...".
std::string changelogVersion() {
    std::ifstream in(KARVANE_CHANGELOG);
    std::string first;
    std::getline(in, first);
    const std::size_t open = first.find('(');
    const std::size_t close = first.find(')');
    if (first.rfind("karvane (", 0) != 0 || close == std::string::npos) return "";
    return first.substr(open + 1, close - open - 1);
}

int exitStatus(const ArgumentsRun& run) {
    return run.ended && WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1;
}

TEST(E2eCommandLine, HelpTellsTheGameItsKeysFilesAndEnvironment) {
    for (const char* option : {"--help", "-h"}) {
        const ArgumentsRun run = runWithArguments({option});
        EXPECT_EQ(exitStatus(run), 0) << option;
        EXPECT_EQ(run.errors, "") << option;
        EXPECT_EQ(run.output.rfind("Karvane: ", 0), 0u) << run.output;
        for (const char* told : {USAGE, "--version", "Enter", "Backspace", "saved_game.txt",
                                 "game_history.txt", "stats.txt", "NO_COLOR", "COLORFGBG"}) {
            EXPECT_NE(run.output.find(told), std::string::npos) << option << " omits " << told;
        }
        EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << "the terminal was touched";
        EXPECT_FALSE(run.filesLeft);
    }
}

TEST(E2eCommandLine, VersionIsTheChangelogsNewest) {
    const std::string version = changelogVersion();
    ASSERT_FALSE(version.empty());
    for (const char* option : {"--version", "-V"}) {
        const ArgumentsRun run = runWithArguments({option});
        EXPECT_EQ(exitStatus(run), 0) << option;
        EXPECT_EQ(run.output, "karvane " + version + "\n") << option;
        EXPECT_EQ(run.errors, "") << option;
    }
}

// Refused before anything is drawn: the game would draw its menu and wait.
TEST(E2eCommandLine, AnyOtherCommandLineIsRefusedWithStatusTwo) {
    const std::vector<std::vector<std::string>> refused = {
        {"--bogus"}, {"foo"}, {"-"}, {""}, {"--help", "--version"}, {"-h", "x"}, {"--HELP"}};
    for (const std::vector<std::string>& arguments : refused) {
        const ArgumentsRun run = runWithArguments(arguments);
        const std::string shown = testing::PrintToString(arguments);
        EXPECT_EQ(exitStatus(run), 2) << shown;
        EXPECT_EQ(run.errors, USAGE) << shown;
        EXPECT_EQ(run.output, "") << shown;
        EXPECT_FALSE(run.filesLeft) << shown;
    }
}

}  // namespace
