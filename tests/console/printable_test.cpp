#include "console/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Printable, ReplacesWhatCouldDriveTheTerminal) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"Ann", "Ann"},
        {"", ""},
        {"a\x1b[2Jb", "a?[2Jb"},
        {std::string("a\0b", 3), "a?b"},
        {"\t\r\n\x01\x1f", "?????"},
        {"\x7f", "?"},
        {" ~", " ~"},
        {"\xc2\x80", "?"},  // U+0080, the first C1 control
        {"\xc2\x9b"
         "2J",
         "?2J"},  // U+009B, CSI
        {"\xc2\x9f", "?"},
        {"\xc2\xa0\xc2\xa9", "\xc2\xa0\xc2\xa9"},  // U+00A0, U+00A9: just past C1
        {"Ren\xc3\xa9", "Ren\xc3\xa9"},
        {"\xe2\x97\x8f\xe2\x97\x8b", "\xe2\x97\x8f\xe2\x97\x8b"},
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},  // U+10FFFF, the last code point
        {"\xef\xbf\xbd", "\xef\xbf\xbd"},
        {"\x80", "?"},
        {"\xff", "?"},
        {"a\xc3", "a?"},
    };
    for (const Case& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.text;
}

// Malformed sequences: how many '?' stand for one is free, but each is
// replaced, the text around it survives and no escape byte gets through.
TEST(Printable, ReplacesMalformedUtf8) {
    const std::string malformed[] = {
        "\xc3",              // cut short
        "\xe2\x97",          // cut short
        "\xf0\x9f\x98",      // cut short
        "\xc3\x1b",          // a lead byte swallowing ESC
        "\xe2\x1b[",         // the same, longer
        "\xc0\xaf",          // overlong '/'
        "\xe0\x80\x80",      // overlong NUL
        "\xed\xa0\x80",      // a surrogate
        "\xf4\x90\x80\x80",  // past U+10FFFF
        "\xf8\x88\x80\x80\x80",
        "\xbf\xbf",
    };
    for (const std::string& bad : malformed) {
        const std::string shown = printable("a" + bad + "b");
        SCOPED_TRACE(shown);
        ASSERT_GE(shown.size(), 3u);
        EXPECT_EQ(shown.front(), 'a');
        EXPECT_EQ(shown.back(), 'b');
        const std::string middle = shown.substr(1, shown.size() - 2);
        const bool keptEscape = bad.find('\x1b') != std::string::npos;
        for (char ch : middle) {
            EXPECT_TRUE(ch == '?' || (keptEscape && ch == '[')) << static_cast<int>(ch);
        }
        EXPECT_EQ(shown.find('\x1b'), std::string::npos);
    }
}

// What a stored name keeps: no control byte of any kind, an escape
// sequence dropped whole, everything else as it was.
TEST(WithoutControls, DropsControlBytesAndWholeSequences) {
    const struct {
        const char* text;
        const char* kept;
    } cases[] = {
        {"Ann", "Ann"},
        {"Ann\x1b]11;rgb:ffff/ffff/ffff\x07", "Ann"},  // a pasted OSC, ended by BEL
        {"A\x1b]0;title\x1b\\nn", "Ann"},              // ended by ESC backslash
        {"\x1b[AAnn\x1b[1;5C", "Ann"},                 // cursor keys
        {"\x1bOPAnn", "Ann"},                          // F1 (SS3)
        {"An\x1b(Bn", "Ann"},                          // ESC, intermediate, final
        {"Ann\x1b]52;c;unterminated", "Ann"},          // a string to the end
        {"A\tn\rn\x7f\x01", "Ann"},                    // C0 and DEL
        {"An\xc2\x9b"
         "31mn",
         "An31mn"},  // a C1 CSI: the control alone
        {"An\x9b"
         "31mn",
         "An31mn"},  // the same, an 8-bit byte
        {"Zo\xc3\xab \xe4\xb8\x96", "Zo\xc3\xab \xe4\xb8\x96"},
        {"\xff\xfe\xc2\xa0", "\xff\xfe\xc2\xa0"},  // no character, or no control
        {"Ann\x1b", "Ann"},
        {"\x1b[", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withoutControls(c.text), c.kept) << testing::PrintToString(c.text);
    }
}

}  // namespace
