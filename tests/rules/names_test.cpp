#include "rules/names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Names, CopyNameKeepsWholeCharactersWithinTheField) {
    const std::string e2 = "\xc3\xa9";          // é, 2 bytes
    const std::string e3 = "\xe2\x97\x8f";      // ●, 3 bytes
    const std::string e4 = "\xf0\x9f\x98\x80";  // an emoji, 4 bytes
    const auto a = [](std::size_t n) { return std::string(n, 'a'); };
    struct Case {
        std::string text;
        std::string kept;
    };
    const Case cases[] = {
        {"", ""},
        {"Ann", "Ann"},
        {a(31), a(31)},
        {a(40), a(31)},
        // Ending exactly at byte 31, with more after it or not.
        {a(29) + e2, a(29) + e2},
        {a(28) + e3 + "b", a(28) + e3},
        {a(27) + e4 + e4, a(27) + e4},
        // Byte 31 inside a character: that character goes whole.
        {a(30) + e2, a(30)},
        {a(29) + e3, a(29)},
        {a(30) + e3, a(30)},
        {a(28) + e4, a(28)},
        {a(29) + e4, a(29)},
        {a(30) + e4, a(30)},
        {e3 + e3 + e3 + e3 + e3 + e3 + e3 + e3 + e3 + e3 + e3,
         e3 + e3 + e3 + e3 + e3 + e3 + e3 + e3 + e3 + e3},
        // Not UTF-8 at all: still bounded, never past the field.
        {std::string(40, '\x80'), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char name[NAME_SIZE];
        std::memset(name, 'Z', sizeof name);
        copyName(name, c.text);
        ASSERT_NE(std::memchr(name, '\0', sizeof name), nullptr);
        EXPECT_EQ(std::string(name), c.kept);
    }
}

}  // namespace
