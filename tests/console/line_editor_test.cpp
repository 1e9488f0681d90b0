// The game's own line editing, key by key: what joins the line, what the
// echo shows, and what is dropped.
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Edited {
    std::string text;
    std::string echo;
    bool ended = false;
    bool redraw = false;
};

// Applies each key in turn, as the key reader delivers them.
Edited edit(const std::vector<std::string>& keys) {
    LineEditor line;
    Edited result;
    for (const std::string& key : keys) {
        const LineStep step = editLine(line, key);
        result.echo += step.echo;
        result.ended = result.ended || step.ended;
        result.redraw = result.redraw || step.redraw;
    }
    result.text = line.text;
    return result;
}

// Bytes typed one a key, as a terminal sends them.
std::vector<std::string> bytes(const std::string& typed) {
    std::vector<std::string> keys;
    for (char c : typed) keys.emplace_back(1, c);
    return keys;
}

TEST(LineEditor, BackspaceTakesOffOneWholeCharacter) {
    const struct {
        const char* typed;
        const char* text;
        const char* echo;
    } cases[] = {
        {"ab\x7f", "a", "ab\b \b"},
        {"ab\x08", "a", "ab\b \b"},                                     // Ctrl-H
        {"Zo\xc3\xab\x7f", "Zo", "Zo\xc3\xab\b \b"},                    // two bytes, one column
        {"a\xe4\xb8\x96\x7f", "a", "a\xe4\xb8\x96\b\b  \b\b"},          // wide: two columns
        {"a\xf0\x9f\x98\x80\x7f", "a", "a\xf0\x9f\x98\x80\b\b  \b\b"},  // an emoji
        {"a\xff\x7f", "a", "a?\b \b"},                                  // no character: one byte
        {"\x7f\x7f"
         "a",
         "a", "a"},  // nothing to take off
        {"a\xe4\xb8\x7f"
         "b",
         "ab", "ab"},  // a character under way
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.typed));
        const Edited e = edit(bytes(c.typed));
        EXPECT_EQ(e.text, c.text);
        EXPECT_EQ(e.echo, c.echo);
    }
}

TEST(LineEditor, CtrlUEmptiesTheLineAndEnterEndsIt) {
    Edited e =
        edit(bytes("a\xe4\xb8\x96z\x15"
                   "Bob\r"));
    EXPECT_EQ(e.text, "Bob");
    EXPECT_EQ(e.echo, "a\xe4\xb8\x96z\b\b\b\b    \b\b\b\bBob\n");
    EXPECT_TRUE(e.ended);
    EXPECT_TRUE(edit({"\n"}).ended);
    e = edit(bytes("ab\x0c"));
    EXPECT_TRUE(e.redraw);
    EXPECT_EQ(e.text, "ab");
}

// No control byte joins the line, nor shows: C0, DEL's neighbours, the C1
// controls in either form, and keys of more than one byte (a cursor key, an
// escape sequence, a console's pair of codes).
TEST(LineEditor, ControlBytesAndSequencesLeaveNothing) {
    const Edited e = edit({"A", "\x1b[A", "\x01", "\t", "\x1b", "n", "\xc2", "\x85", "\x9b",
                           "\xe0\x48", "\x1bOP", std::string(1, '\0'), "n"});
    EXPECT_EQ(e.text, "Ann");
    EXPECT_EQ(e.echo, "Ann");
    EXPECT_FALSE(e.ended);
}

TEST(LineEditor, PrintableUtf8JoinsWholeAndTheLineHasALimit) {
    Edited e = edit(bytes("Zo\xc3\xab \xe4\xb8\x96\xc2\xa0"));
    EXPECT_EQ(e.text, "Zo\xc3\xab \xe4\xb8\x96\xc2\xa0");
    EXPECT_EQ(e.echo, e.text);
    e = edit(bytes(std::string(MAX_LINE_LENGTH + 5, 'a')));
    EXPECT_EQ(e.text.size(), MAX_LINE_LENGTH);
    EXPECT_EQ(e.echo.size(), MAX_LINE_LENGTH);
}

}  // namespace
