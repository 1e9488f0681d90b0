// Words and lines read with a bound: what is past it is skipped, so the next
// read starts where it should, and the end of the stream is told apart from
// an empty line.

#include "console/bounded_read.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> allLines(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    std::string line;
    while (readLineFrom(in, line)) lines.push_back(line);
    return lines;
}

TEST(BoundedRead, LinesKeepTheirFirstBytesAndTheNextLineStartsAfterTheBreak) {
    const std::string longest(MAX_LINE_LENGTH, 'a');
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"\n", {""}},
        {"one\n\ntwo", {"one", "", "two"}},
        {longest + "\nnext\n", {longest, "next"}},
        {longest + "bbb\nnext\n", {longest, "next"}},
        {std::string(3 * MAX_LINE_LENGTH, 'c') + "\n", {std::string(MAX_LINE_LENGTH, 'c')}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(allLines(c.text), c.lines) << c.text.size() << " bytes";
    }
}

TEST(BoundedRead, AWordPastTheBoundIsCutAndTheRestOfTheLineStays) {
    std::istringstream in("  " + std::string(MAX_WORD_LENGTH + 10, 'w') + " next\n");
    std::string word;
    ASSERT_TRUE(readWordFrom(in, word));
    EXPECT_EQ(word, std::string(MAX_WORD_LENGTH, 'w'));
    ASSERT_TRUE(readWordFrom(in, word));
    EXPECT_EQ(word, "next");
    EXPECT_FALSE(readWordFrom(in, word));
}

}  // namespace
