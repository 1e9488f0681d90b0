// The notice that the window is too small for a screen: rows first, then
// columns, each with its exact text wrapped between words; a key goes on as
// it is, and a resize that makes the window big enough goes on by itself;
// while the screen stands, only a resize brings it back.
#include "console/window_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "support/expected_bytes.h"
#include "support/scripted_terminal.h"

namespace {

const WindowNeeds BOARD{"This board", 28, 43, "play as it is"};
const std::string GO_ON =
    "Enlarge the window and press any key, or press any key to play as it is.\n";
// The same, wrapped between words in 30 columns.
const std::string GO_ON_IN_30 =
    "Enlarge the window and press\nany key, or press any key to\nplay as it is.\n";

std::string rowsNotice(int has) {
    return CLEAR + "This board needs 28 rows, but the terminal has " + std::to_string(has) + ".\n" +
           GO_ON;
}

const std::string ROWS_NOTICE_IN_30 =
    CLEAR + "This board needs 28 rows, but\nthe terminal has 24.\n" + GO_ON_IN_30;
const std::string COLUMNS_NOTICE_IN_30 =
    CLEAR + "This board needs 43 columns,\nbut the terminal has 30.\n" + GO_ON_IN_30;
const std::string COLUMNS_NOTICE_IN_42 = CLEAR +
                                         "This board needs 43 columns, but the\nterminal has 42.\n"
                                         "Enlarge the window and press any key, or\n"
                                         "press any key to play as it is.\n";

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
        {"too narrow: a key goes on", {40, 42}, {}, COLUMNS_NOTICE_IN_42, 0},
        // One that is short of both is told of its rows; a key goes on as it
        // is, with no word of the columns.
        {"both short", {24, 30}, {}, ROWS_NOTICE_IN_30, 0},
        {"enlarged enough: no key needed", {24, 80}, {{40, 100}}, rowsNotice(24) + CLEAR, 1},
        {"enlarged, still short: the new size",
         {24, 80},
         {{26, 80}},
         rowsNotice(24) + rowsNotice(26),
         0},
        {"rows fit, then the columns are told",
         {24, 30},
         {{40, 30}, {40, 43}},
         ROWS_NOTICE_IN_30 + CLEAR + COLUMNS_NOTICE_IN_30 + CLEAR,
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

// While the screen stands the notice comes only when the window has changed
// since the screen was last shown whole: not again at the size a key went on
// at, nor when the window fits; at a line wait it is drawn, not waited on.
TEST(WindowNotice, WhileTheScreenStandsOnlyAResizeIsToldAgain) {
    ScriptedTerminal term(24, 80);
    term.keys({'x'});
    warnIfWindowTooSmall(BOARD);  // a key: go on at 24 rows
    EXPECT_FALSE(noticeIfWindowShrank(BOARD));
    EXPECT_FALSE(drawNoticeAtLineWait(BOARD));
    term.takeOutput();

    bool told = false;
    const auto redraw = [&] { told = noticeIfWindowShrank(BOARD); };
    term.resize(26, 80);
    term.keys({'y', 'k'});
    EXPECT_EQ(readKey(redraw), 'k') << "the key at the notice is taken by it";
    EXPECT_TRUE(told);
    EXPECT_EQ(term.takeOutput(), CLEAR + rowsNotice(26));

    term.resize(24, 80);
    term.keys({'m'});
    EXPECT_EQ(readKey([&] { told = drawNoticeAtLineWait(BOARD); }), 'm');
    EXPECT_TRUE(told);
    EXPECT_EQ(term.takeOutput(), CLEAR +
                                     "This board needs 28 rows, but the terminal has 24.\n"
                                     "Enlarge the window, or answer as it is.\n");

    term.resize(28, 80);
    term.keys({'w'});
    EXPECT_EQ(readKey(redraw), 'w');
    EXPECT_FALSE(told) << "it fits: nothing to tell";
    EXPECT_EQ(term.takeOutput(), CLEAR);
}

// A cursor key at the notice is taken whole: its second code reaches no
// screen after it.
TEST(WindowNotice, ACursorKeyAtTheNoticeIsTakenWhole) {
    ScriptedTerminal term(24, 80);
    term.keys(rightKey());
    term.keys({'y'});
    warnIfWindowTooSmall(BOARD);
    EXPECT_EQ(readKey([] {}), 'y');
}

TEST(WindowNotice, WrapsBetweenWordsAtTheWindowsEdge) {
    const struct {
        const char* text;
        int columns;
        const char* wrapped;
    } cases[] = {
        {"aaaa bbbb", 9, "aaaa bbbb"},              // fits exactly
        {"aaaa bbbb cccc", 9, "aaaa bbbb\ncccc"},   // the space at the edge breaks
        {"aaaa bbbb cccc", 10, "aaaa bbbb\ncccc"},  // a space at the edge breaks
        {"a b c d", 3, "a b\nc d"},                 // every line filled
        {"abcdefghij kl", 5, "abcdefghij\nkl"},     // too long a word stays whole
        {"ab cd\nef gh", 5, "ab cd\nef gh"},        // lines that fit stay as they are
        {"aaaa bbbb cccc", 0, "aaaa bbbb cccc"},    // no size: no breaks
        // Counted in columns on screen: 山田 takes 4, not its 6 bytes.
        {"\xe5\xb1\xb1\xe7\x94\xb0 \xe5\xa4\xaa\xe9\x83\x8e", 4,
         "\xe5\xb1\xb1\xe7\x94\xb0\n\xe5\xa4\xaa\xe9\x83\x8e"},
        {"Zoe\xcc\x81 Zoe\xcc\x81", 7, "Zoe\xcc\x81 Zoe\xcc\x81"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wrapBetweenWords(c.text, c.columns), c.wrapped) << c.text << " in " << c.columns;
    }
}

}  // namespace
