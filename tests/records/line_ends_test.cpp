// The files are written as a text-mode stream writes them: each line ends with
// the platform's own line end, CR LF on Windows, LF elsewhere.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "records/history.h"
#include "records/recording.h"
#include "records/saved_game.h"
#include "records/statistics.h"
#include "rules/rules.h"
#include "support/board_fixture.h"
#include "support/temp_dir.h"

namespace {

std::string bytesOf(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string withPlatformLineEnds(const std::string& text) {
#ifdef _WIN32
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
#else
    return text;
#endif
}

TEST(LineEnds, EveryFileEndsItsLinesAsThePlatformDoes) {
    TempDir dir;
    Game game;
    initializeGame(game, GameConfig{4, true}, person("Ann"), person("Bob"));
    ASSERT_EQ(saveCurrentGame(game), "");
    ASSERT_EQ(recordFinishedGame(game, 10, 6), std::vector<std::string>{});
    for (const char* name : {SAVED_GAME_FILE, HISTORY_FILE, STATS_FILE}) {
        SCOPED_TRACE(name);
        const std::string text = readFile(name);  // text mode
        EXPECT_NE(text.find("Ann"), std::string::npos) << text;
        EXPECT_NE(text.find('\n'), std::string::npos) << text;
        EXPECT_EQ(bytesOf(name), withPlatformLineEnds(text));
    }
}

}  // namespace
