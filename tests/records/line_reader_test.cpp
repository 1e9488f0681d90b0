// Lines of a file read with a bound: what is past it is skipped, so the next
// line starts where it should, the end of the file is told apart from an
// empty line, and a CR LF line end or a byte-order mark is no part of a line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/forward_history.h"
#include "support/temp_dir.h"

namespace {

constexpr std::size_t LIMIT = 1024;

std::vector<std::string> allLines(const std::string& text) {
    writeFile("lines.txt", text);
    LineReader reader;
    std::string reason;
    std::vector<std::string> lines;
    if (!openLineReader(reader, "lines.txt", reason)) {
        ADD_FAILURE() << reason;
        return lines;
    }
    std::string line;
    while (readLine(reader, line, LIMIT)) lines.push_back(line);
    closeLineReader(reader);
    return lines;
}

TEST(LineReader, LinesKeepTheirFirstBytesAndTheNextLineStartsAfterTheBreak) {
    TempDir dir;
    const std::string longest(LIMIT, 'a');
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"\n", {""}},
        {"one\n\ntwo", {"one", "", "two"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"\xEF\xBB\xBFone\n\xEF\xBB\xBFtwo\n", {"one", "\xEF\xBB\xBFtwo"}},
        {longest + "\nnext\n", {longest, "next"}},
        {longest + "bbb\nnext\n", {longest, "next"}},
        {std::string(3 * LIMIT, 'c') + "\n", {std::string(LIMIT, 'c')}},
        // A "\r" at the cut is a byte of the line, not its end: the line goes
        // on after it.
        {std::string(LIMIT - 1, 'r') + "\r\rzzz\nnext\n",
         {std::string(LIMIT - 1, 'r') + "\r", "next"}},
        // Past the reader's own buffer: a line longer than a refill.
        {std::string(100000, 'd') + "\nlast", {std::string(LIMIT, 'd'), "last"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(allLines(c.text), c.lines) << c.text.size() << " bytes";
    }
}

}  // namespace
