#include "records/statistics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/board_fixture.h"
#include "support/child_process.h"
#include "support/expected_bytes.h"
#include "support/screen_test.h"
#include "support/scripted_terminal.h"
#include "support/statistics_file.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The rule of 68 dashes is as wide as a normal row: rank 6, name 16, score 10, wins, losses and
// draws 6 each, games 10 and rate 8.
const std::string HEADING =
    "RANK        NAME        SCORE     W     L     D    GAMES    WIN Rate\n" +
    std::string(68, '-') + "\n";
const std::string PROMPT = "\nPress any key to return...";

// The table in the file's own form, one entry a line.
std::string table() {
    // Entries come out in their present order, so a sort shows up here. The text matches what a
    // save writes, which lets one expected string serve for both table and file; an empty table
    // gives an empty string.
    std::string text;
    for (int i = 0; i < playerCount; ++i) {
        const PlayerStats& p = players[i];
        text += std::string(p.name) + " " + std::to_string(p.score) + " " + std::to_string(p.wins) +
                " " + std::to_string(p.losses) + " " + std::to_string(p.draws) + " " +
                std::to_string(p.games) + "\n";
    }
    return text;
}

void load(const std::string& file) {
    // The file has to be written first: the load replaces the table with what the file holds at
    // that moment.
    writeFile(STATS_FILE, file);
    loadStatistics();
}

// Entries "P0".."P<count-1>", P0 scoring highest.
std::string numbered(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        // Scores fall by one per entry (P0 has 1000, P5 has 995), so there are no ties and file
        // order is also rank order.
        text += "P" + std::to_string(i) + " " + std::to_string(1000 - i) + " 1 0 0 1\n";
    }
    return text;
}

// The board stays empty because the result is taken from the disc counts passed beside the game,
// not from the squares.
Game match(const Player& black, const Player& white) {
    Game game{};
    game.size = 8;
    game.player[0] = black;
    game.player[1] = white;
    return game;
}

// The one queued key answers the closing prompt, and the check on keys left proves that it was
// read. Calling this also changes the table: the screen reloads it from the file and leaves it
// sorted.
std::string leaderboard() {
    ScriptedTerminal term;
    term.keys({'x'});
    showStatistics();
    EXPECT_EQ(term.keysLeft(), 0u);
    return term.output();
}

// Every test starts from an empty table in an empty folder.
using Statistics = ScreenTest;

TEST_F(Statistics, AWinAgainstTheComputerMakesOneRankedRow) {
    EXPECT_EQ(leaderboard(), CLEAR + HEADING + PROMPT);

    updateStatistics(match(person("Ann"), computer()), 40, 24);
    EXPECT_EQ(table(), "Ann 40 1 0 0 1\n");
    EXPECT_EQ(readFile(STATS_FILE), "Ann 40 1 0 0 1\n");
    // Colour and reset are spelled out as bytes here, so a changed constant would fail this test.
    // A three-letter name in 16 bytes leaves 13 spaces, 6 before it and 7 after: the odd one goes
    // to the right.
    const std::string row = std::string("\x1b[38;5;220m") + "  1   " + "      Ann       " +
                            "    40    " + "  1   " + "  0   " + "  0   " + "    1     " +
                            " 100.0% " + "\x1b[0m\n";
    EXPECT_EQ(leaderboard(), CLEAR + HEADING + row + PROMPT);
}

TEST_F(Statistics, RowsAreRankedColouredAndRated) {
    load("Dan 20 0 1 0 1\nAnn 50 3 4 0 7\nCid 30 1 0 0 1\nBob 40 0 0 0 0\n");
    const std::string cells = "    1     ";  // one game, in the games column
    // The rate is wins over games: 3 of 7 gives 42.9%, and Bob's 0 games give 0.0% instead of a
    // division by zero. The first three ranks have colours of their own; the fourth row starts
    // with a plain reset.
    const std::string rows[] = {
        std::string("\x1b[38;5;220m") + "  1   " + "      Ann       " + "    50    " + "  3   " +
            "  4   " + "  0   " + "    7     " + " 42.9%  " + RESET + "\n",
        std::string("\x1b[38;5;250m") + "  2   " + "      Bob       " + "    40    " + "  0   " +
            "  0   " + "  0   " + "    0     " + "  0.0%  " + RESET + "\n",
        std::string("\x1b[38;5;172m") + "  3   " + "      Cid       " + "    30    " + "  1   " +
            "  0   " + "  0   " + cells + " 100.0% " + RESET + "\n",
        std::string(RESET) + "  4   " + "      Dan       " + "    20    " + "  0   " + "  1   " +
            "  0   " + cells + "  0.0%  " + RESET + "\n",
    };
    EXPECT_EQ(leaderboard(), CLEAR + HEADING + rows[0] + rows[1] + rows[2] + rows[3] + PROMPT);
    // The ranking stays in the table, and saveStatistics writes the table as
    // it stands.
    saveStatistics();
    EXPECT_EQ(readFile(STATS_FILE),
              "Ann 50 3 4 0 7\nBob 40 0 0 0 0\nCid 30 1 0 0 1\nDan 20 0 1 0 1\n");
}

// The leaderboard and every finished game start from the file as it is now:
// games another copy recorded, a line added by hand, a deleted file. So a
// game keeps the file's own order, whatever the screen sorted.
TEST_F(Statistics, TheScreenAndEachGameReadTheFileAfresh) {
    load("Dan 20 0 1 0 1\n");
    // The file changes behind the table, which still holds Dan alone, so Ann can reach the screen
    // only through a new read.
    writeFile(STATS_FILE, "Dan 20 0 1 0 1\nAnn 50 3 4 0 7\n");
    EXPECT_NE(leaderboard().find("      Ann       "), std::string::npos);
    EXPECT_EQ(table(), "Ann 50 3 4 0 7\nDan 20 0 1 0 1\n");
    // Memory now has Ann first, yet the saved file keeps Dan first and adds Cid at the end: the
    // update read the file again before adding the game.
    updateStatistics(match(person("Cid"), computer()), 40, 24);
    EXPECT_EQ(readFile(STATS_FILE), "Dan 20 0 1 0 1\nAnn 50 3 4 0 7\nCid 40 1 0 0 1\n");

    fs::remove(STATS_FILE);
    // A missing file empties the table; the entries loaded earlier must not survive it.
    EXPECT_EQ(leaderboard(), CLEAR + HEADING + PROMPT);
    updateStatistics(match(person("Cid"), computer()), 40, 24);
    EXPECT_EQ(readFile(STATS_FILE), "Cid 40 1 0 0 1\n");
}

TEST_F(Statistics, SortsByScoreThenWinsThenFewerLosses) {
    struct Case {
        const char* what;
        const char* file;
        const char* order;
    };
    // In the reversed tie, C with 20 changes places with A at the front, giving C, B, A. B and A
    // are equal, so nothing swaps them back: the sort does not keep the file order of ties.
    const Case cases[] = {
        {"score", "A 10 9 0 0 9\nB 20 0 9 0 9\n", "BA"},
        {"wins on equal score", "A 10 1 0 0 1\nB 10 2 5 0 7\n", "BA"},
        {"fewer losses on equal score and wins", "A 10 2 3 0 5\nB 10 2 1 0 3\n", "BA"},
        {"draws and games play no part", "A 10 2 1 0 3\nB 10 2 1 9 99\n", "AB"},
        {"a full tie is never swapped", "A 10 2 1 0 3\nB 10 2 1 0 3\nC 10 2 1 0 3\n", "ABC"},
        // The swap with the third entry reverses the tied pair.
        {"a tie reversed by a third", "A 10 2 1 0 3\nB 10 2 1 0 3\nC 20 0 0 0 0\n", "CBA"},
        {"negative scores", "A -5 0 1 0 1\nB 0 0 0 0 0\nC -1 0 0 0 0\n", "BCA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.file);
        sortPlayers();
        std::string order;
        // One-letter names joined together make the whole order a single short string.
        for (int i = 0; i < playerCount; ++i) order += players[i].name;
        EXPECT_EQ(order, c.order);
    }
}

// 山 nine times: 27 bytes, 18 columns.
const std::string NINE_MOUNTAINS =
    "\xe5\xb1\xb1\xe5\xb1\xb1\xe5\xb1\xb1\xe5\xb1\xb1\xe5\xb1\xb1\xe5\xb1\xb1\xe5\xb1\xb1\xe5\xb1"
    "\xb1\xe5\xb1\xb1";

// A name's cell is 16 columns on screen, whatever bytes its characters take,
// so the SCORE column stays in line below the heading.
TEST_F(Statistics, NameCellsCountColumnsOnScreenAndNeverCut) {
    struct Case {
        std::string name;  // as stats.txt holds it
        std::string cell;  // as the row shows it
    };
    const Case cases[] = {
        {"Abcdefghijklmnop", "Abcdefghijklmnop"},          // 16: fills the cell
        {"Abcdefghijklmnopqrst", "Abcdefghijklmnopqrst"},  // 20: widens the row by 4
        {"\xc3\x89va", "      \xc3\x89va       "},         // 4 bytes, 3 columns
        {"Zoe\xcc\x81", "      Zoe\xcc\x81       "},       // a combining accent takes none
        // 山田太郎: 12 bytes, 8 columns.
        {"\xe5\xb1\xb1\xe7\x94\xb0\xe5\xa4\xaa\xe9\x83\x8e",
         "    \xe5\xb1\xb1\xe7\x94\xb0\xe5\xa4\xaa\xe9\x83\x8e    "},
        {"\xef\xbc\xa1\xef\xbc\xa2\xef\xbc\xa3",
         "     \xef\xbc\xa1\xef\xbc\xa2\xef\xbc\xa3     "},  // ＡＢＣ
        {"\xf0\x9f\x98\x80\xf0\x9f\x98\x80Smile", "   \xf0\x9f\x98\x80\xf0\x9f\x98\x80Smile    "},
        // Nine CJK characters fill 18 columns: written whole, the row 2 wider.
        {NINE_MOUNTAINS, NINE_MOUNTAINS},
        {"A\x1b[2JB\x07", "    A?[2JB?     "},  // the file cannot drive the terminal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        load(c.name + " 40 1 0 0 1\n");
        const std::string row = std::string(RANK_COLOURS[0]) + "  1   " + c.cell + "    40    " +
                                "  1   " + "  0   " + "  0   " + "    1     " + " 100.0% " + RESET +
                                "\n";
        EXPECT_EQ(leaderboard(), CLEAR + HEADING + row + PROMPT);
    }
}

TEST_F(Statistics, LoadsGroupsOfSixUntilOneFails) {
    struct Case {
        const char* what;
        const char* file;  // null: no file
        const char* loaded;
    };
    // Items are read in sixes, a name and five numbers, whatever the line ends. With one missing,
    // "Bob" is read as Ann's number of games and the whole group is dropped. With one extra, 7
    // becomes the next name and "Bob" its score, which ends the load with Ann kept. 2147483648 is
    // one more than a 32-bit int holds.
    const Case cases[] = {
        {"no file", nullptr, ""},
        {"empty", "", ""},
        {"no final newline", "Ann 40 1 0 0 1\nBob 24 0 1 0 1", "Ann 40 1 0 0 1\nBob 24 0 1 0 1\n"},
        {"line ends play no part", "Ann\n40 1\n0 0\n1 Bob 24 0 1 0 1\n",
         "Ann 40 1 0 0 1\nBob 24 0 1 0 1\n"},
        {"a number that is not one", "Ann 40 1 0 0 1\nBob 24 x 1 0 1\nCid 1 1 0 0 1\n",
         "Ann 40 1 0 0 1\n"},
        {"an item missing shifts the rest", "Ann 40 1 0 0\nBob 24 0 1 0 1\n", ""},
        {"an extra item shifts the rest", "Ann 40 1 0 0 1 7\nBob 24 0 1 0 1\n", "Ann 40 1 0 0 1\n"},
        {"a group cut short", "Ann 40 1 0 0 1\nBob 24 0\n", "Ann 40 1 0 0 1\n"},
        {"a number out of range", "Ann 40 1 0 0 1\nBob 2147483648 0 1 0 1\n", "Ann 40 1 0 0 1\n"},
        {"negative and extreme numbers", "Ann -2147483648 2147483647 0 0 -1\n",
         "Ann -2147483648 2147483647 0 0 -1\n"},
        {"a byte-order mark before a later name",
         "Ann 40 1 0 0 1\n\xEF\xBB\xBF"
         "Bob 24 0 1 0 1\n",
         "Ann 40 1 0 0 1\nBob 24 0 1 0 1\n"},
        {"two byte-order marks before a later name",
         "Ann 40 1 0 0 1\n\xEF\xBB\xBF\xEF\xBB\xBF"
         "Bob 24 0 1 0 1\n",
         "Ann 40 1 0 0 1\nBob 24 0 1 0 1\n"},
        {"three byte-order marks at the start",
         "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF"
         "Ann 40 1 0 0 1\n",
         "Ann 40 1 0 0 1\n"},
        {"CR LF and a byte-order mark",
         "\xEF\xBB\xBF"
         "Ann 40 1 0 0 1\r\nBob 24 0 1 0 1\r\n",
         "Ann 40 1 0 0 1\nBob 24 0 1 0 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir fresh;
        if (c.file != nullptr) writeFile(STATS_FILE, c.file);
        // The table outlives each case, so a case that expects nothing after one that loaded Ann
        // also shows that a load clears old entries.
        loadStatistics();
        EXPECT_EQ(table(), c.loaded);
    }
}

TEST_F(Statistics, ALongWordKeepsItsFirst31BytesAndTheNumbersAfterIt) {
    const std::string a40(40, 'a');
    // Byte 31 would be the first half of the two-byte character. The name stops before it, at 30
    // bytes, so that no broken character is stored.
    const std::string cutInCharacter = std::string(30, 'b') + "\xc3\xa9" + "zzz";
    // The rest of an overlong word must be consumed with it; otherwise the leftover letters would
    // be read as the score and end the load.
    load(a40 + " 7 1 2 3 4\n" + cutInCharacter + " 8 1 0 0 1\nBob 10 1 0 0 1\n");
    EXPECT_EQ(table(), std::string(31, 'a') + " 7 1 2 3 4\n" + std::string(30, 'b') +
                           " 8 1 0 0 1\nBob 10 1 0 0 1\n");
}

// A word whose bytes cannot make a name must not cost the entries after it
// once the table is saved and read again.
TEST_F(Statistics, AWordThatMakesNoNameLeavesTheRestOfTheFileIntact) {
    // The NUL is added as a string of length one because a plain literal would end at it.
    const std::string cases[] = {
        std::string(40, '\x80'),       // continuation bytes only
        std::string(1, '\0') + "abc",  // a NUL first
    };
    for (const std::string& word : cases) {
        SCOPED_TRACE(word.size());
        TempDir fresh;
        load(word + " 1 2 3 4 5\nBob 10 1 0 0 1\n");
        const std::string loaded = table();
        // What the odd word itself turns into is left open. The test asks that Bob survives and
        // that saving and loading again gives the same table.
        EXPECT_NE(loaded.find("Bob 10 1 0 0 1\n"), std::string::npos);
        saveStatistics();
        loadStatistics();
        EXPECT_EQ(table(), loaded);
    }
}

TEST_F(Statistics, AFullTableUpdatesKnownNamesOnly) {
    load(numbered(100));
    // New finds no free entry among the 100 and is dropped, while P5 is still updated as the
    // loser: 995 + 24 = 1019, one more loss, two games.
    updateStatistics(match(person("New"), person("P5")), 40, 24);
    std::string expected = numbered(100);
    const std::string before = "P5 995 1 0 0 1\n";
    expected.replace(expected.find(before), before.size(), "P5 1019 1 1 0 2\n");
    EXPECT_EQ(playerCount, 100);
    EXPECT_EQ(table(), expected);
    EXPECT_EQ(readFile(STATS_FILE), expected);
    EXPECT_EQ(findPlayer("New"), -1);
}

TEST_F(Statistics, TheLastFreeEntryGoesToBlack) {
    load(numbered(99));
    // With 99 entries there is room for one. Black is entered first, so Nia gets it although she
    // lost, and Obi goes unrecorded.
    updateStatistics(match(person("Nia"), person("Obi")), 30, 34);
    EXPECT_EQ(table(), numbered(99) + "Nia 30 0 1 0 1\n");
    EXPECT_EQ(readFile(STATS_FILE), table());
}

TEST_F(Statistics, AFileOfMoreThanAHundredLoadsAndSavesTheFirstHundred) {
    // P100 to P104 are past the table's capacity, so they are missing from the file once the table
    // is saved over it.
    load(numbered(105));
    EXPECT_EQ(playerCount, 100);
    saveStatistics();
    EXPECT_EQ(readFile(STATS_FILE), numbered(100));
}

TEST_F(Statistics, RecordsPeopleAndSkipsTheComputer) {
    struct Case {
        const char* what;
        Player black;
        Player white;
        int blackCount;
        int whiteCount;
        const char* recorded;
    };
    // One name on both sides is counted once for each colour: 40 + 24 = 64 points, a win and a
    // loss, two games. The computer is known by its flag, not its name: a person called BOT is
    // recorded, a computer called Ann is not.
    const Case cases[] = {
        {"one name on both sides", person("Ann"), person("Ann"), 40, 24, "Ann 64 1 1 0 2\n"},
        {"one name on both sides, a draw", person("Ann"), person("Ann"), 32, 32,
         "Ann 64 0 0 2 2\n"},
        {"a person named BOT", person("BOT"), person("Ann"), 30, 34,
         "BOT 30 0 1 0 1\nAnn 34 1 0 0 1\n"},
        {"the computer as Black", computer("Ann"), person("Bob"), 30, 34, "Bob 34 1 0 0 1\n"},
        {"the computer as White", person("Bob"), computer(), 30, 34, "Bob 30 0 1 0 1\n"},
        {"two computers", computer("A"), computer("B"), 30, 34, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir fresh;
        // The new folder has no file, so this load clears what the previous case left in the
        // table.
        loadStatistics();
        updateStatistics(match(c.black, c.white), c.blackCount, c.whiteCount);
        EXPECT_EQ(table(), c.recorded);
        EXPECT_EQ(readFile(STATS_FILE), c.recorded);
    }
}

// A saved game edited by hand can give a name with white space, or none, and
// a name may be typed with byte-order marks before it: the file still reads
// back whole, entry for entry.
TEST_F(Statistics, NamesThatAreNotOneWordKeepTheFileReadable) {
    struct Case {
        const char* name;
        const char* recorded;  // how Black is recorded
    };
    // Each white-space character becomes one underscore, and leading byte-order marks are dropped.
    // A name with nothing left gets no entry, but the opponent is still recorded. The literal is
    // split before "Ann" because A is a hex digit and would be taken into the escape.
    const Case cases[] = {
        {"Ann Lee", "Ann_Lee 40 1 0 0 1\n"},
        {" Ann\tLee\r", "_Ann_Lee_ 40 1 0 0 1\n"},
        {"", ""},
        {"\xEF\xBB\xBF\xEF\xBB\xBF"
         "Ann",
         "Ann 40 1 0 0 1\n"},
        {"\xEF\xBB\xBF", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir fresh;
        load("Cid 5 0 1 0 1\n");
        updateStatistics(match(person(c.name), person("Bob")), 40, 24);
        const std::string expected =
            std::string("Cid 5 0 1 0 1\n") + c.recorded + "Bob 24 0 1 0 1\n";
        EXPECT_EQ(table(), expected);
        // Reading the file back is the real check: a space kept in "Ann Lee" would put "Lee" where
        // the score belongs, and Bob's entry would be lost.
        loadStatistics();
        EXPECT_EQ(table(), expected);
    }
}

// Counters from a hand-edited file at the top of their range stay there.
TEST_F(Statistics, CountersAtTheirLimitDoNotWrap) {
    load("Ann 2147483647 2147483647 0 0 2147483647\n");
    updateStatistics(match(person("Ann"), computer()), 40, 24);
    // The checks below index the first entry, so the test stops here if the table does not hold
    // exactly one.
    ASSERT_EQ(playerCount, 1);
    EXPECT_EQ(players[0].score, INT32_MAX);
    EXPECT_EQ(players[0].wins, INT32_MAX);
    EXPECT_EQ(players[0].games, INT32_MAX);
}

#ifndef _WIN32
// A save that cannot complete (a disk that fills part-way through) leaves the
// old file byte for byte; the table still counts the game.
TEST_F(Statistics, AFailedSaveKeepsTheOldFileWhole) {
    const std::string old = "Cid 5 0 1 0 1\n";
    load(old);
    EXPECT_TRUE(inChild(
        [&] {
            // The old file is 14 bytes and the new table needs 30, so the write starts and then
            // hits the limit. It is set in a child process so that it does not bind the tests that
            // follow.
            limitFileSize(old.size());
            EXPECT_EQ(updateStatistics(match(person("Ann"), person("Cid")), 40, 24),
                      "stats.txt: File too large");
            // The table is checked inside the child because its changes to memory do not reach the
            // parent; the file, which both share, is checked afterwards.
            EXPECT_EQ(table(), "Cid 29 0 2 0 2\nAnn 40 1 0 0 1\n");
        },
        false));
    EXPECT_EQ(readFile(STATS_FILE), old);
}

TEST_F(Statistics, ASaveIntoAReadOnlyFolderKeepsTheOldFileWhole) {
    const std::string old = "Cid 5 0 1 0 1\n";
    load(old);
    handOver(STATS_FILE);
    handOver(dir.path);
    // Without write permission on the folder no temporary can be created in it. Read and search
    // permission stay, so the old file can still be opened and the failure comes from the save.
    fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_TRUE(inChild([&] {
        EXPECT_EQ(updateStatistics(match(person("Ann"), person("Cid")), 40, 24),
                  "stats.txt: Permission denied");
    }));
    // Write permission comes back once the child is done, since deleting anything in the folder
    // needs it.
    fs::permissions(dir.path, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(readFile(STATS_FILE), old);
}
#endif

}  // namespace
