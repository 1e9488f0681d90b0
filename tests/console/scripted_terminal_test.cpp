// The scripted terminal every screen test runs on: one script at a time, and
// a console call outside any script fails the test instead of crashing it.

#include "support/scripted_terminal.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "console/console.h"

namespace {

void drawNothing() {}

TEST(ScriptedTerminal, ASecondLiveOneFailsTheTestAndLeavesTheFirst) {
    ScriptedTerminal first;
    first.keys({'x'});
    EXPECT_NONFATAL_FAILURE(
        {
            try {
                ScriptedTerminal second;
            } catch (const std::logic_error&) {
            }
        },
        "already alive");
    EXPECT_EQ(readKey(drawNothing), 'x');
}

TEST(ScriptedTerminal, AConsoleCallWithNoneAliveFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            try {
                readKey(drawNothing);
            } catch (const ScriptEnded&) {
            }
        },
        "no ScriptedTerminal alive");
}

}  // namespace
