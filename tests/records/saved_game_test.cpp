#include "records/saved_game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "rules/rules.h"
#include "support/board_fixture.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> rowsOf(const Game& game) {
    std::vector<std::string> rows;
    for (int r = 0; r < game.size; ++r) rows.emplace_back(game.board[r], game.size);
    return rows;
}

// A game whose every square and field differs from the empty value somewhere.
Game patterned(int size, int toMove, bool hints, bool bot0, bool bot1) {
    std::vector<std::string> rows;
    for (int r = 0; r < size; ++r) {
        std::string row;
        for (int c = 0; c < size; ++c) row += "BW "[(r * 7 + c * 3 + size) % 3];
        rows.push_back(row);
    }
    Player first = person("Ann Lee");  // a space is kept: the name is the whole line
    first.isBot = bot0;
    // 31 bytes, the most a name holds, ending in a two-byte character.
    Player second = person("Bob-0123456789012345678901234\xc3\xa9");
    second.isBot = bot1;
    return position(rows, first, second, toMove, hints);
}

const std::string EXAMPLE = "4\n1\n0\nAnn\n0\nBob\n0\n    \n WB \n BW \n    \n";

TEST(SavedGame, SaveThenLoadGivesBackEveryField) {
    struct Case {
        int size;
        int toMove;
        bool hints;
        bool bot0;
        bool bot1;
        int level;
    };
    const Case cases[] = {
        {4, 0, true, false, false, 0},
        {6, 1, false, true, false, BOT_EASY},
        {8, 0, false, false, true, BOT_EXPERT},
        {10, 1, true, true, true, BOT_HARD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        TempDir dir;
        Game saved = patterned(c.size, c.toMove, c.hints, c.bot0, c.bot1);
        saved.botDifficulty = c.level;
        saveCurrentGame(saved);

        Game loaded;
        std::memset(&loaded, 'Z', sizeof loaded);
        ASSERT_TRUE(loadSavedGame(loaded));
        EXPECT_EQ(loaded.size, c.size);
        EXPECT_EQ(loaded.currentPlayer, c.toMove);
        EXPECT_EQ(loaded.hintsEnabled, c.hints);
        for (int i = 0; i < 2; ++i) {
            EXPECT_STREQ(loaded.player[i].name, saved.player[i].name) << i;
            EXPECT_EQ(loaded.player[i].isBot, saved.player[i].isBot) << i;
        }
        EXPECT_EQ(rowsOf(loaded), rowsOf(saved));
        // Without a computer no level is written, and the default is read.
        EXPECT_EQ(loaded.botDifficulty, c.level != 0 ? c.level : BOT_NORMAL);
    }
}

// After the board, a game against the computer holds its level; a file
// without one, with a value that is no level, or whose reads failed earlier
// resumes at Normal. The line is read as a number, like the flags.
TEST(SavedGame, KeepsTheComputersLevel) {
    const std::string head = "4\n1\n0\nAnn\n0\nBOT\n1\n";
    const std::string board = "    \n WB \n BW \n    \n";
    Game game{};
    initializeGame(game, GameConfig{4, true}, person("Ann"), computer());
    game.botDifficulty = BOT_EXPERT;
    {
        TempDir dir;
        saveCurrentGame(game);
        EXPECT_EQ(readFile(SAVED_GAME_FILE), head + board + "4\n");
    }
    struct Case {
        std::string file;
        int level;
    };
    const Case cases[] = {
        {head + board + "4\n", BOT_EXPERT},
        {head + board + "1", BOT_EASY},
        {head + board + "  3 trailing\n", BOT_HARD},
        {head + board, BOT_NORMAL},
        {head + board + "0\n", BOT_NORMAL},
        {head + board + "5\n", BOT_NORMAL},
        {head + board + "-1\n", BOT_NORMAL},
        {head + board + "x\n", BOT_NORMAL},
        {head + board + "99999999999\n", BOT_NORMAL},
        {head + "    \n WB \n BW \n4\n", BOT_NORMAL},  // a row short: the "4" is the last row
        {"4\n1\n0\n" + std::string(40, 'a') + "\n0\nBOT\n1\n" + board + "4\n", BOT_NORMAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        writeFile(SAVED_GAME_FILE, c.file);
        Game loaded{};
        ASSERT_TRUE(loadSavedGame(loaded));
        EXPECT_EQ(loaded.botDifficulty, c.level);
    }
}

TEST(SavedGame, WritesTheExampleFileExactlyAndReplacesAnOlderOne) {
    TempDir dir;
    writeFile(SAVED_GAME_FILE, std::string(500, 'x') + "\n");
    Game game;
    initializeGame(game, GameConfig{4, true}, person("Ann"), person("Bob"));
    saveCurrentGame(game);
    EXPECT_EQ(readFile(SAVED_GAME_FILE), EXAMPLE);

    // The temporary was renamed into place: the folder holds the save alone.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{SAVED_GAME_FILE});
}

TEST(SavedGame, RefusesAMissingFileAndABadSize) {
    {
        TempDir dir;
        Game game{};
        EXPECT_FALSE(loadSavedGame(game));
    }
    for (const char* size : {"5", "2", "12", "0", "-4", "x", ""}) {
        SCOPED_TRACE(size);
        TempDir dir;
        writeFile(SAVED_GAME_FILE,
                  std::string(size) + "\n1\n0\nAnn\n0\nBob\n0\n    \n WB \n BW \n    \n");
        Game game{};
        EXPECT_FALSE(loadSavedGame(game));
    }
}

// The loaded game in one line: hints, side to move, each participant's
// [name] and flag, then every row between bars.
std::string summary(const Game& game) {
    std::string text = std::to_string(game.hintsEnabled) + " " + std::to_string(game.currentPlayer);
    for (const Player& p : game.player) {
        text += " [" + std::string(p.name) + "] " + std::to_string(p.isBot);
    }
    text += " |";
    for (const std::string& row : rowsOf(game)) text += row + "|";
    return text;
}

// What a hand-edited file loads as. Once one read fails, every field after it
// keeps its empty value, and the load still succeeds.
TEST(SavedGame, LoadsHandEditedFilesFieldByField) {
    const std::string a31(31, 'a');
    const std::string board = "B W \n WB \n BW \nWWWW\n";
    const std::string empty = "|    |    |    |    |";
    struct Case {
        const char* what;
        std::string file;
        std::string loaded;
    };
    const Case cases[] = {
        {"as written", "4\n1\n1\nAnn\n1\nBob\n0\n" + board,
         "1 1 [Ann] 1 [Bob] 0 |B W | WB | BW |WWWW|"},
        {"side to move out of range", "4\n0\n7\nAnn\n0\nBob\n1\n" + board,
         "0 0 [Ann] 0 [Bob] 1 |B W | WB | BW |WWWW|"},
        {"flag 2 is a computer", "4\n0\n0\nAnn\n2\nBob\n0\n" + board,
         "0 0 [Ann] 1 [Bob] 0 |B W | WB | BW |WWWW|"},
        // Too large to read: taken as 0, a person, and the reads after it fail.
        {"flag too large to read", "4\n0\n0\nAnn\n99999999999\nBob\n0\n" + board,
         "0 0 [Ann] 0 [] 0 " + empty},
        {"letters other than B and W", "4\n0\n0\nAnn\n0\nBob\n0\nBWX?\n WB \nbw\t \nWWWW\n",
         "0 0 [Ann] 0 [Bob] 0 |BW  | WB |    |WWWW|"},
        {"short and empty rows", "4\n0\n0\nAnn\n0\nBob\n0\n B\n\n BW \nW\n",
         "0 0 [Ann] 0 [Bob] 0 | B  |    | BW |W   |"},
        {"rows missing", "4\n0\n0\nAnn\n0\nBob\n0\nBBBB\n",
         "0 0 [Ann] 0 [Bob] 0 |BBBB|    |    |    |"},
        {"no newline at the end", "4\n0\n0\nAnn\n0\nBob\n0\n    \n WB \n BW \nBBWW",
         "0 0 [Ann] 0 [Bob] 0 |    | WB | BW |BBWW|"},
        {"a name of spaces", "4\n0\n0\n  Ann Lee \n0\nBob\n0\n" + board,
         "0 0 [  Ann Lee ] 0 [Bob] 0 |B W | WB | BW |WWWW|"},
        {"a name of 31 characters", "4\n0\n0\n" + a31 + "\n1\nBob\n1\n" + board,
         "0 0 [" + a31 + "] 1 [Bob] 1 |B W | WB | BW |WWWW|"},
        {"a name of 32 characters", "4\n0\n0\n" + a31 + "b\n1\nBob\n1\n" + board,
         "0 0 [" + a31 + "] 0 [] 0 " + empty},
        {"a name of 200 characters", "4\n1\n1\n" + std::string(200, 'c') + "\n1\nBob\n1\n" + board,
         "1 1 [" + std::string(31, 'c') + "] 0 [] 0 " + empty},
        {"first flag not a number", "4\n1\n1\nAnn\nx\nBob\n1\n" + board,
         "1 1 [Ann] 0 [] 0 " + empty},
        {"second flag not a number", "4\n1\n1\nAnn\n1\nBob\nx\n" + board,
         "1 1 [Ann] 1 [Bob] 0 " + empty},
        {"a row over 31 characters",
         "4\n0\n0\nAnn\n0\nBob\n0\n    \nBWBW" + std::string(40, ' ') + "\n BW \nWWWW\n",
         "0 0 [Ann] 0 [Bob] 0 |    |BWBW|    |    |"},
        {"hints 2", "4\n2\n1\nAnn\n1\nBob\n1\n" + board, "1 0 [] 0 [] 0 " + empty},
        {"hints not a number", "4\nx\n1\nAnn\n1\nBob\n1\n" + board, "0 0 [] 0 [] 0 " + empty},
        {"the file ends after the hints", "4\n1\n", "1 0 [] 0 [] 0 " + empty},
        // The skip after the side to move takes at most 1024 characters: a
        // line of 1023 after it goes whole, one of 1025 leaves its "\n" for
        // the first name.
        {"a header line that the skip takes whole",
         "4\n1\n1" + std::string(1022, ' ') + "\nAnn\n1\nBob\n0\n" + board,
         "1 1 [Ann] 1 [Bob] 0 |B W | WB | BW |WWWW|"},
        {"a header line over 1024 characters",
         "4\n1\n1" + std::string(1020, ' ') + "junk\nAnn\n1\nBob\n0\n" + board,
         "1 1 [] 0 [] 0 " + empty},
        // A "\r" before each "\n" is no part of the line, so a name of 31
        // characters still fits; a byte-order mark starts nothing.
        {"CR LF line ends",
         "4\r\n1\r\n1\r\n" + a31 + "\r\n1\r\nBob\r\n0\r\nB W \r\n WB \r\n BW \r\nWWWW",
         "1 1 [" + a31 + "] 1 [Bob] 0 |B W | WB | BW |WWWW|"},
        {"several returns before a line end", "4\n1\n1\nAnn\r\r\n1\nBob\n0\n" + board,
         "1 1 [Ann] 1 [Bob] 0 |B W | WB | BW |WWWW|"},
        {"a name cut at 31 characters among returns",
         "4\n1\n1\nAnn" + std::string(40, '\r') + "x\n1\nBob\n0\n" + board,
         "1 1 [Ann] 0 [] 0 " + empty},
        // Control bytes are dropped from a name, an escape sequence whole, so
        // the history and the statistics never hold one.
        {"control bytes in the names",
         "4\n1\n1\nA\x1b[31mn\tn\x07\x7f\n1\n\x1b]0;x\x07"
         "Bo\xc2\x9b"
         "b\n0\n" +
             board,
         "1 1 [Ann] 1 [Bob] 0 |B W | WB | BW |WWWW|"},
        {"a byte-order mark",
         "\xEF\xBB\xBF"
         "4\n1\n1\nAnn\n1\nBob\n0\n" +
             board,
         "1 1 [Ann] 1 [Bob] 0 |B W | WB | BW |WWWW|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeFile(SAVED_GAME_FILE, c.file);
        Game game;
        std::memset(&game, 'Z', sizeof game);
        ASSERT_TRUE(loadSavedGame(game));
        EXPECT_EQ(game.size, 4);
        EXPECT_EQ(summary(game), c.loaded);
    }
}

#ifndef _WIN32
// A save that cannot complete (here a disk that fills part-way through the
// temporary) leaves the previous one byte for byte, and no temporary.
TEST(SavedGame, AFailedSaveKeepsTheOldFileWhole) {
    const std::string old = "6\n0\n1\nCid\n0\nDee\n1\n";
    Game game;
    initializeGame(game, GameConfig{4, true}, person("Ann"), person("Bob"));
    TempDir dir;
    writeFile(SAVED_GAME_FILE, old);
    EXPECT_TRUE(inChild(
        [&] {
            limitFileSize(old.size());
            EXPECT_EQ(saveCurrentGame(game), "saved_game.txt: File too large");
        },
        false));
    EXPECT_EQ(readFile(SAVED_GAME_FILE), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST(SavedGame, ASaveIntoAReadOnlyFolderKeepsTheOldFileWhole) {
    TempDir dir;
    writeFile(SAVED_GAME_FILE, EXAMPLE);
    handOver(SAVED_GAME_FILE);
    handOver(dir.path);
    fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
    Game game;
    initializeGame(game, GameConfig{8, false}, person("Cid"), computer());
    EXPECT_TRUE(
        inChild([&] { EXPECT_EQ(saveCurrentGame(game), "saved_game.txt: Permission denied"); }));
    fs::permissions(dir.path, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(readFile(SAVED_GAME_FILE), EXAMPLE);
}
#endif

// A folder in place of the file: the save gives up, touches nothing and leaves
// no temporary behind.
TEST(SavedGame, AFailedRenameLeavesNoTemporary) {
    TempDir dir;
    fs::create_directory(SAVED_GAME_FILE);
    writeFile(std::string(SAVED_GAME_FILE) + "/keep", "kept");
    Game game;
    initializeGame(game, GameConfig{4, false}, person("Ann"), person("Bob"));
    saveCurrentGame(game);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{SAVED_GAME_FILE});
    EXPECT_EQ(readFile(std::string(SAVED_GAME_FILE) + "/keep"), "kept");
}

}  // namespace
