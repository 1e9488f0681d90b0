// Where 32 bits would run out: a log past 2 GiB, as years of play leave it,
// and the history's dates after January 2038. On a 32-bit build too the log
// opens, shows its records and takes the next game's, and a date is told, since
// every file offset and time is 64 bits wide.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "records/history.h"
#include "records/recording.h"
#include "support/board_fixture.h"
#include "support/history_log.h"
#include "support/scripted_terminal.h"
#include "support/temp_dir.h"

namespace {

// Past 2^31 bytes, the last offset a 32-bit off_t holds.
constexpr long long HOLE = (1LL << 31) + 4096;

// A hole the file system keeps as nothing (a line of NUL bytes when read),
// closed as a record of its own, then whole records after it.
std::string writeLogPastTwoGibibytes() {
    const std::string after = std::string("\n") + HISTORY_SEPARATOR + "\n" + records(1, 2);
    std::ofstream log(HISTORY_FILE, std::ios::binary);
    log.seekp(HOLE);
    log << after;
    return log ? after : "";
}

TEST(LargeLog, PastTwoGibibytesOpensAndTakesANewRecord) {
    TempDir dir;
    const std::string after = writeLogPastTwoGibibytes();
    ASSERT_FALSE(after.empty()) << "the file system here cannot hold a sparse 2 GiB file";
    const auto before = static_cast<long long>(std::filesystem::file_size(HISTORY_FILE));
    ASSERT_EQ(before, HOLE + static_cast<long long>(after.size()));

    Game game{};
    game.player[0] = person("Ann");
    game.player[1] = person("Bob");
    ASSERT_EQ(recordFinishedGame(game, 40, 24), std::vector<std::string>{});
    const std::string added = historyRecord(game, 40, 24);
    EXPECT_EQ(static_cast<long long>(std::filesystem::file_size(HISTORY_FILE)),
              before + static_cast<long long>(added.size()));

    ScriptedTerminal term;
    term.keys({'q'});
    gameHistory();
    const std::string shown = term.output();
    EXPECT_NE(shown.find("Total Records: 4\n"), std::string::npos) << shown.substr(0, 200);
    EXPECT_NE(shown.find("Player 1: Ann | Score: 40\n"), std::string::npos);
    EXPECT_NE(shown.find(record(2)), std::string::npos);
}

// The history dates a game with ctime of the current time.
TEST(LateDates, AfterJanuary2038AreToldAsDates) {
    ASSERT_GE(sizeof(std::time_t), 8u) << "time_t ends in January 2038 here";
    const auto newYear2041 = static_cast<std::time_t>(2240524800LL);  // 1 January 2041, UTC
    const char* text = std::ctime(&newYear2041);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(std::string(text).find(" 2040\n") != std::string::npos ||
                std::string(text).find(" 2041\n") != std::string::npos)
        << text;
}

}  // namespace
