#include "console/text_width.h"

#include <gtest/gtest.h>

#include <iterator>

#include "console/text_width_table.h"

namespace {

// Known characters of each kind, from the bytes a name or a line would hold.
TEST(TextWidth, ColumnsByWhatEachCharacterTakesOnScreen) {
    const struct {
        const char* text;
        int columns;
    } cases[] = {
        {"", 0},
        {"Ann", 3},
        {"Zo\xc3\xab", 3},                                        // ë precomposed
        {"Zoe\xcc\x81", 3},                                       // e and a combining acute
        {"\xe5\xb1\xb1\xe7\x94\xb0\xe5\xa4\xaa\xe9\x83\x8e", 8},  // 山田太郎
        {"\xef\xbc\xa1\xef\xbd\x82", 4},                          // Ａｂ fullwidth
        {"\xea\xb0\x80", 2},                                      // 가, a Hangul syllable
        {"\xe1\x84\x80\xe1\x85\xa1", 2},                          // ᄀ + ᅡ, conjoining jamo
        {"\xf0\x9f\x98\x80\xf0\x9f\x98\x80Smile", 9},             // 😀😀Smile
        // 👨‍👩‍👧: three emoji joined by two zero-width joiners, their parts' sum.
        {"\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7", 6},
        {"\xe2\x9d\xa4\xef\xb8\x8f", 1},  // ❤ and VS16: text by default
        {"a\xe2\x80\x8b"
         "b",
         2},              // zero-width space
        {"\xc2\xad", 1},  // soft hyphen, drawn as a hyphen
        // The board's own ambiguous glyphs: ● ○ ← → ┌ ─ █ ╗.
        {"\xe2\x97\x8f\xe2\x97\x8b\xe2\x86\x90\xe2\x86\x92\xe2\x94\x8c\xe2\x94\x80"
         "\xe2\x96\x88\xe2\x95\x97",
         8},
        {"a\xff"
         "b",
         3},  // a stray byte, shown as one '?'
    };
    for (const auto& c : cases) EXPECT_EQ(textColumns(c.text), c.columns) << c.text;
}

// The lookup's edges: the first and last code point of a range, and the ones
// just outside it.
TEST(TextWidth, RangeEdges) {
    EXPECT_EQ(characterColumns(0x02FF), 1);
    EXPECT_EQ(characterColumns(0x0300), 0);
    EXPECT_EQ(characterColumns(0x036F), 0);
    EXPECT_EQ(characterColumns(0x0370), 1);
    EXPECT_EQ(characterColumns(0x10FFFF), 1);
    EXPECT_EQ(characterColumns(0xE0001), 0);  // a language tag
    EXPECT_EQ(characterColumns(0x3FFFD), 2);
}

// A binary search needs sorted, disjoint ranges, whatever the generator made.
TEST(TextWidth, TableIsSortedAndDisjoint) {
    for (const auto* r = std::begin(WIDTH_RANGES); r != std::end(WIDTH_RANGES); ++r) {
        EXPECT_LE(r->first, r->last);
        EXPECT_NE(r->columns, 1);
        if (r != std::begin(WIDTH_RANGES)) {
            EXPECT_LT((r - 1)->last, r->first);
        }
    }
}

}  // namespace
