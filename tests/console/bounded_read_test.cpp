// Words read with a bound: what is past it is skipped, so the next read
// starts where it should.

#include "console/bounded_read.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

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
