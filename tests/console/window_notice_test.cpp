// The notice before a screen the window is too small for: rows first, then
// columns, each with its exact text; a key goes on as it is, and a resize
// that makes the window big enough goes on by itself.
#include "console/window_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/expected_bytes.h"
#include "support/scripted_terminal.h"

namespace {

const WindowNeeds BOARD{"This board", 28, 43, "play as it is"};
const std::string GO_ON =
    "Enlarge the window and press any key, or press any key to play as it is.\n";

std::string rowsNotice(int has) {
    return CLEAR + "This board needs 28 rows, but the terminal has " + std::to_string(has) + ".\n" +
           GO_ON;
}

std::string columnsNotice(int has) {
    return CLEAR + "This board needs 43 columns, but the terminal has " + std::to_string(has) +
           ".\n" + GO_ON;
}

struct Size {
    int rows, columns;
};

TEST(WindowNotice, TellsWhatIsShortAndGoesOnByKeyOrByResize) {
    struct Case {
        const char* what;
        Size start;
        std::vector<Size> resizes;  // before the key, if any is left
        std::string shown;
        std::size_t keysLeft;  // of the one key queued after the resizes
    };
    const Case cases[] = {
        {"big enough", {28, 43}, {}, "", 1},
        {"size unknown", {0, 0}, {}, "", 1},
        {"too short: a key goes on", {24, 80}, {}, rowsNotice(24), 0},
        {"too narrow: a key goes on", {40, 42}, {}, columnsNotice(42), 0},
        // One that is short of both is told of its rows; a key goes on as it
        // is, with no word of the columns.
        {"both short", {24, 30}, {}, rowsNotice(24), 0},
        {"enlarged enough: no key needed", {24, 80}, {{40, 100}}, rowsNotice(24) + CLEAR, 1},
        {"enlarged, still short: the new size",
         {24, 80},
         {{26, 80}},
         rowsNotice(24) + rowsNotice(26),
         0},
        {"rows fit, then the columns are told",
         {24, 30},
         {{40, 30}, {40, 43}},
         rowsNotice(24) + CLEAR + columnsNotice(30) + CLEAR,
         1},
        {"a window that cannot be told any more", {24, 80}, {{0, 0}}, rowsNotice(24) + CLEAR, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedTerminal term(c.start.rows, c.start.columns);
        for (const Size& size : c.resizes) term.resize(size.rows, size.columns);
        term.keys({'x'});
        warnIfWindowTooSmall(BOARD);
        EXPECT_EQ(term.output(), c.shown);
        EXPECT_EQ(term.keysLeft(), c.keysLeft);
    }
}

}  // namespace
