// A key press costs the game one read of the key and one write of the frame
// it draws, seen in the real program under strace: a frame that left in
// pieces could be shown half drawn, and the in-process tests never use the
// program's own output buffer.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "journey.h"
#include "pty_session.h"
#include "trace.h"

namespace {

// For each read of exactly `key` (as strace writes it) from standard input,
// the writes to standard output that follow it, up to the next read.
std::vector<int> writesAfterEachRead(const std::string& trace, const std::string& key) {
    std::istringstream lines(trace);
    std::vector<int> writes;
    bool counting = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("read(0<", 0) == 0) {
            counting = line.find(", \"" + key + "\", ") != std::string::npos;
            if (counting) writes.push_back(0);
        } else if (counting && line.rfind("write(1<", 0) == 0) {
            ++writes.back();
        }
    }
    return writes;
}

TEST(Frames, EachKeyPressIsOneReadAndOneWrite) {
    ASSERT_EQ(whyTracingFails(), "");
    ScratchFolder traces;
    ASSERT_FALSE(traces.path.empty());
    const std::string traceFile = traces.path + "/trace";
    SessionOptions options;
    options.runUnder = underStrace(traceFile, {"-e", "trace=read,write", "-e", "signal=none"});
    PtySession session(40, 100, options);
    session.readUntil(menuDrawn());
    startTwoPlayerGame(session, "Ann", "Bob", 10, true);  // hints on: the largest frame
    constexpr int MOVES = 3;
    for (int i = 0; i < MOVES; ++i) {
        session.send(RIGHT);
        session.readUntil(turnLine("Ann", 'B'));
    }
    quitGame(session, false);
    openEntry(session, 5);  // Exit
    const int status = session.waitForEnd();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    std::ifstream in(traceFile);
    const std::string trace(std::istreambuf_iterator<char>(in), {});
    const std::vector<int> writes = writesAfterEachRead(trace, "\\33[C");
    ASSERT_EQ(writes.size(), static_cast<std::size_t>(MOVES)) << trace.substr(0, 2000);
    for (const int count : writes) EXPECT_EQ(count, 1);
}

}  // namespace
