// The history read from its end keeps exactly what the reading from its start
// keeps (tests/support/forward_history): the same records, in the same order,
// line for line, whatever the log holds and wherever its blocks are cut.
#include "records/history_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "records/history.h"
#include "support/forward_history.h"
#include "support/history_log.h"
#include "support/temp_dir.h"
#ifdef KARVANE_READ_FAULTS
#include <unistd.h>

#include "support/read_faults.h"
#endif

namespace {

constexpr std::size_t BLOCK = 1 << 16;
const std::string SEPARATOR = HISTORY_SEPARATOR;
const std::string MARK = "\xEF\xBB\xBF";

std::vector<HistoryRecord> fromEnd() {
    std::vector<HistoryRecord> records;
    EXPECT_TRUE(readNewestRecords(HISTORY_FILE, records));
    return records;
}

std::vector<HistoryRecord> fromStart() {
    std::vector<HistoryRecord> records;
    EXPECT_TRUE(readHistoryForward(HISTORY_FILE, records));
    return records;
}

// Writes `log` and reads it both ways.
void expectBothReadingsAgree(const std::string& log) {
    writeFile(HISTORY_FILE, log);
    EXPECT_EQ(firstDifference(fromEnd(), fromStart()), "") << log.size() << " bytes";
}

std::string times(std::size_t count, const std::string& piece) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += piece;
    return text;
}

std::string withoutLastByte(std::string text) {
    text.pop_back();
    return text;
}

TEST(HistoryReader, AgreesWithTheReadingFromTheStartOnHandMadeLogs) {
    const std::string unfinished = "Date: Mon Jan  1 00:00:00 2024\nPlayer 1: P9 | Score: 40\n";
    const std::string crlf =
        "Date: x\r\nPlayer 1: A\r\nPlayer 2: B\r\nWinner: A\r\n" + SEPARATOR + "\r\n";
    const std::string cut(MAX_LINE_LENGTH, 'c');
    struct Case {
        const char* what;
        std::string log;
    };
    const Case cases[] = {
        {"empty", ""},
        {"torn: the last separator missing", withoutLastByte(records(1, 3)).substr(0, 300)},
        {"torn: lines after the last separator", records(1, 2) + unfinished},
        {"torn: a record cut in its separator", records(1, 2) + "Date: x\n------------"},
        {"CR LF", times(3, crlf)},
        {"CR LF, the last without its LF", withoutLastByte(times(3, crlf))},
        {"a byte-order mark", MARK + records(1, 2)},
        {"a byte-order mark before a separator", MARK + SEPARATOR + "\n" + records(1, 2)},
        {"a byte-order mark alone, then records", MARK + "\n" + records(1, 2)},
        {"a byte-order mark, a blank line", MARK + "\r\n\n" + records(1, 2)},
        {"a byte-order mark not at the start", record(1) + MARK + record(2) + MARK + SEPARATOR},
        {"a byte-order mark alone", MARK},
        {"no line end after the last separator", withoutLastByte(records(1, 3))},
        {"a separator and returns, no line end", records(1, 2) + "x\n" + SEPARATOR + "\r\r"},
        {"a separator then a run of returns",
         record(1) + "x\n" + SEPARATOR + std::string(3000, '\r') + "\n" + record(2)},
        {"a separator, returns, then a byte",
         record(1) + "x\n" + SEPARATOR + std::string(3000, '\r') + "y\n" + record(2)},
        {"returns before a separator", record(1) + "\r\r" + SEPARATOR + "\n"},
        {"a separator with a space", record(1) + SEPARATOR + " \n" + SEPARATOR + "\n"},
        {"seven lines before a separator", "1\n2\n3\n4\n5\n6\n7\n" + SEPARATOR + "\n" + record(2)},
        {"no lines before a separator", SEPARATOR + "\n" + SEPARATOR + "\n\n" + SEPARATOR + "\n"},
        {"blank lines inside records",
         "\n\nA\n\n\nB\n" + SEPARATOR + "\n\n\r\n\r\r\nC\n" + SEPARATOR + "\n"},
        {"blank runs of every length", "A\n" + SEPARATOR + "\n" + std::string(1, '\n') + "B\n" +
                                           SEPARATOR + "\n" + std::string(9, '\n') + SEPARATOR +
                                           "\n" + std::string(17, '\n') + "C\n" + SEPARATOR},
        {"returns that start a line", "\rA\n\r\rB\r\n" + SEPARATOR + "\n"},
        {"lines at the cut", cut + "\n" + cut + "d\n" + cut + "\r\r\n" + cut.substr(1) + "\r\r\n" +
                                 cut + "\rd\n" + SEPARATOR + "\n"},
        {"a line of 100 kB", std::string(100000, 'x') + "\nW\n" + SEPARATOR + "\n" + record(2)},
        {"blank lines over blocks",
         std::string(3 * BLOCK + 5, '\n') + records(1, 3) + std::string(2 * BLOCK, '\n')},
        {"blank lines over blocks in a record", "A\n" + times(BLOCK, "\r\n") + SEPARATOR + "\n"},
        {"returns over blocks", "A" + std::string(2 * BLOCK + 3, '\r') + "\n" + SEPARATOR},
        {"NULs glued before a record", record(1) + std::string(150, '\0') + record(2)},
        {"a line of only NULs in a record", "A\n" + std::string(3, '\0') + "\nB\n" + SEPARATOR},
        {"NULs in a separator line",
         record(1) + std::string("--\0", 3) + SEPARATOR.substr(2) + "\n" + record(2)},
        {"NULs at the cut", std::string(MAX_LINE_LENGTH, '\0') + "x\n" + cut +
                                std::string(1, '\0') + "\n" + SEPARATOR},
        {"999 records", records(1, 999)},
        {"1000 records", records(1, 1000)},
        {"1001 records", records(1, 1001)},
        {"1001 records, the first torn", records(1, 1001).substr(40)},
        {"2500 records and a torn tail", records(1, 2500) + unfinished},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        expectBothReadingsAgree(c.log);
    }
}

// The newest thousand, counted from the end: what the viewer shows of a long
// log, whichever way it is read.
TEST(HistoryReader, KeepsTheNewestThousandOldestFirst) {
    TempDir dir;
    writeFile(HISTORY_FILE, records(1, 1001));
    const std::vector<HistoryRecord> kept = fromEnd();
    ASSERT_EQ(kept.size(), 1000u);
    EXPECT_EQ(kept.front().lines[1], "Player 1: P2 | Score: 40");
    EXPECT_EQ(kept.back().lines[1], "Player 1: P1001 | Score: 40");
    EXPECT_EQ(kept.back().lines[4], SEPARATOR);
}

// Zeros where a power cut lost a record's bytes: dropped from the lines, and
// a line of nothing else is no line, so a record glued after them reads whole.
TEST(HistoryReader, DropsNulBytesAndLinesOfNothingElse) {
    TempDir dir;
    writeFile(HISTORY_FILE, record(1) + std::string(150, '\0') + record(2) + std::string(40, '\0') +
                                std::string("\nPlayer 1: A\n\0\0\nWinner: \0A\n", 27) + SEPARATOR +
                                "\n");
    const std::vector<HistoryRecord> kept = fromEnd();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[1].lines[0], "Date: Mon Jan  1 00:00:00 2024");
    EXPECT_EQ(kept[1].lines[3], "Winner: P2");
    const std::string last[] = {"Player 1: A", "Winner: A", SEPARATOR, "", ""};
    for (int k = 0; k < LINES_PER_RECORD; ++k) EXPECT_EQ(kept[2].lines[k], last[k]) << k;
}

// A log made of random pieces (records, separators with and without returns,
// blank lines, CR LF, long lines, marks) and shifted so that every kind of
// piece falls on a block's edge.
std::string randomLog(std::mt19937& random) {
    const std::string pieces[] = {
        record(7),
        SEPARATOR + "\n",
        SEPARATOR + "\r\r\n",
        SEPARATOR,
        "\n",
        "\r\n",
        "\r",
        "Winner: x\n",
        std::string(1500, 'L') + "\n",
        std::string(1100, '\r') + "\n",
        MARK,
        "\n\n\n\n\n",
        std::string(3, '\0'),
        std::string(200, '\0') + "\n",
    };
    std::string log;
    const std::size_t pieceCount = random() % 60;
    for (std::size_t i = 0; i < pieceCount; ++i) log += pieces[random() % std::size(pieces)];
    return log;
}

TEST(HistoryReader, AgreesOnRandomLogsAcrossBlockEdges) {
    TempDir dir;
    std::mt19937 random(20261222);
    for (int round = 0; round < 300; ++round) {
        const std::string tail = randomLog(random);
        // The tail starts shortly before or after the first block's end.
        const std::size_t lead = BLOCK - 1600 + random() % 3200;
        const std::string filler = times(lead / 8, "Date: x\n") + std::string(lead % 8, '\r');
        SCOPED_TRACE(round);
        expectBothReadingsAgree(filler + tail);
        expectBothReadingsAgree(tail);
        if (HasFailure()) break;
    }
}

TEST(HistoryReader, AgreesWhereverABlockEdgeFallsInARecord) {
    TempDir dir;
    for (std::size_t shift = 0; shift < 130; ++shift) {
        SCOPED_TRACE(shift);
        expectBothReadingsAgree(std::string(shift, '\n') + records(1, 600));
        if (HasFailure()) break;
    }
}

#ifdef KARVANE_READ_FAULTS
// A stretch of the log that cannot be read, among the blocks that hold the
// newest thousand records, ends the log at the block that holds the stretch's
// start, read either way: the records before it are shown, those after it
// are not. A stretch before them is never read: the newest thousand show.
TEST(HistoryReader, AReadErrorEndsTheLogAtItsBlock) {
    const std::string log = records(1, 3000);  // 354 kB in six blocks, the newest 1000 from 236 kB
    struct Case {
        long long from;
        long long to;
        bool read;  // in the blocks the newest records need
    };
    const Case cases[] = {{300000, 310000, true}, {350000, 1 << 30, true}, {262144, 262145, true},
                          {262143, 262144, true}, {0, 10, false},          {150000, 160000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        TempDir dir;
        writeFile(HISTORY_FILE, log);
        std::vector<HistoryRecord> end;
        std::vector<HistoryRecord> start;
        {
            const FailingReads fault(c.from, c.to);
            end = fromEnd();
            start = fromStart();
        }
        if (c.read) {
            EXPECT_EQ(firstDifference(end, start), "");
            writeFile(HISTORY_FILE,
                      log.substr(0, static_cast<std::size_t>(c.from) / BLOCK * BLOCK));
        }
        EXPECT_EQ(firstDifference(end, fromStart()), "");
    }
}

// The log is read up to its end as it was when opened: a game recorded
// meanwhile waits for the next opening, and a log cut back meanwhile is read
// up to its new end, whether the cut comes before the first read or between
// two.
TEST(HistoryReader, ReadsTheLogAsItWasWhenOpenedOrAsItIsCutBack) {
    TempDir dir;
    const std::string log = records(1, 1500);  // 177 kB in three blocks
    const auto cutTo = [](long long size) {
        return [size] { ASSERT_EQ(truncate(HISTORY_FILE, size), 0); };
    };
    struct Case {
        const char* what;
        int readsFirst;
        std::function<void()> meanwhile;
        std::string seen;
    };
    const Case cases[] = {
        {"a game recorded", 0, [] { writeFile(HISTORY_FILE, records(1, 1501)); }, log},
        {"cut to its first record", 0, cutTo(100), log.substr(0, 100)},
        {"cut in the last block", 0, cutTo(170000), log.substr(0, 170000)},
        {"cut in an earlier block after a read", 1, cutTo(100000), log.substr(0, 100000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(HISTORY_FILE, c.seen);
        const std::vector<HistoryRecord> expected = fromStart();
        writeFile(HISTORY_FILE, log);
        afterReads(c.readsFirst, c.meanwhile);
        EXPECT_EQ(firstDifference(fromEnd(), expected), "");
    }
}
#endif

}  // namespace
