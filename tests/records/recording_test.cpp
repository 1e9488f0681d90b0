// What a finished game leaves in the files after a crash or a hand edit
// came before it: a torn record cut back, a note kept, temporaries of dead
// copies removed, a table too big to read left alone, the owner kept.
#include "records/recording.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "records/file_access.h"
#include "records/history.h"
#include "records/saved_game.h"
#include "records/statistics.h"
#include "support/board_fixture.h"
#include "support/history_log.h"
#include "support/temp_dir.h"
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include "support/child_process.h"
#endif

namespace fs = std::filesystem;

namespace {

const std::string RECORD =
    "Date: Mon Jan  1 10:00:00 2024\nPlayer 1: Eve | Score: 9\nPlayer 2: Mal | Score: 7\n"
    "Winner: Eve\n------------------------\n";

// The file's bytes as they are on the disk.
std::string bytesOf(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the log gets before a record when its last line has no line end.
#ifdef _WIN32
const std::string LINE_END = "\r\n";
#else
const std::string LINE_END = "\n";
#endif

// `text` with CR LF line ends, as Windows writes the log.
std::string withCrLf(const std::string& text) {
    std::string converted;
    for (const char c : text) converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return converted;
}

// After the last separator line: the beginning of one record is cut back
// (it belongs to no record and would merge with the next), anything else is
// kept, and the new record always starts on a line of its own.
TEST(Recording, ATornRecordIsCutBackAndANoteKept) {
    const std::string note(5000, 'n');
    struct Case {
        const char* what;
        std::string log;
        std::string kept;  // what stays before the new record
    };
    const Case cases[] = {
        {"no log", "", ""},
        {"whole records", RECORD + RECORD, RECORD + RECORD},
        {"a torn date", RECORD + "Date: Tue", RECORD},
        {"the start of a date", RECORD + "Da", RECORD},
        {"torn in its second line", RECORD + "Date: x\nPlayer 1: Ann | Sc", RECORD},
        {"torn in its separator", RECORD + "Date: x\nPlayer 1: a\nPlayer 2: b\nWinner: a\n-----",
         RECORD},
        {"lost only its separator", RECORD + "Date: x\nPlayer 1: a\nPlayer 2: b\nWinner: a\n",
         RECORD},
        {"torn with CR LF", RECORD + "Date: x\r\nPlayer 1: a\r", RECORD},
        {"torn in a log of CR LF lines", withCrLf(RECORD) + "Date: x\r\nPla", withCrLf(RECORD)},
        {"torn, the only one", "Date: x\nPla", ""},
        // What a power cut leaves where the disk shows zeros for lost bytes.
        {"a record lost to NULs", RECORD + std::string(150, '\0'), RECORD},
        {"a record's start, then NULs", RECORD + "Date: x\nPlayer 1: a\n" + std::string(60, '\0'),
         RECORD},
        {"NULs, the only bytes", std::string(150, '\0'), ""},
        {"a note", RECORD + "my note\n", RECORD + "my note\n"},
        {"a note without its line end", RECORD + "my note", RECORD + "my note" + LINE_END},
        {"a date, then a note", RECORD + "Date: x\nmy note\n", RECORD + "Date: x\nmy note\n"},
        {"a separator without its line end", RECORD.substr(0, RECORD.size() - 1),
         RECORD.substr(0, RECORD.size() - 1) + LINE_END},
        {"a note longer than any record", RECORD + note, RECORD + note + LINE_END},
        {"a hand-made dash line", RECORD + "Date: x\n-------------------------\n",
         RECORD + "Date: x\n-------------------------\n"},
    };
    Game game = opening(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        if (!c.log.empty()) writeFile(HISTORY_FILE, c.log);
        EXPECT_EQ(recordFinishedGame(game, 10, 6), std::vector<std::string>{});
        EXPECT_EQ(withoutDates(bytesOf(HISTORY_FILE)),
                  withoutDates(c.kept + historyRecord(game, 10, 6)));
    }
}

std::set<std::string> namesHere() {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A temporary that a killed copy left ("<file>.tmp." and six characters) is
// removed by the next copy that takes the lock; a player's own file of any
// other name, anything that is not a regular file, or someone else's file, is
// left alone. (The log is there: on Windows, where the lock is the log's, a
// save is locked only when there is a log.)
TEST(Recording, TemporariesACrashLeftAreRemoved) {
    const std::vector<const char*> left = {"stats.txt.tmp.a1B2c3", "saved_game.txt.tmp.ZZ9zz9"};
    const std::vector<const char*> kept = {"stats.txt.backup", "stats.txt.tmp.abc",
                                           "stats.txt.tmp.a1B2c3d", "game_history.txt.tmp.a1B2c3",
                                           "stats.txt.tmp.a-B2c3"};
    for (const bool saving : {false, true}) {
        SCOPED_TRACE(saving ? "a save" : "a recording");
        TempDir dir;
        writeFile(HISTORY_FILE, "");
        for (const char* name : left) writeFile(name, "old\n");
        for (const char* name : kept) writeFile(name, "mine\n");
        fs::create_directory("saved_game.txt.tmp.folder");
        // A file of a temporary's name that is someone else's is theirs to
        // remove (it takes root to plant one).
        const char* const theirs = "stats.txt.tmp.Other1";
        bool planted = false;
#ifndef _WIN32
        if (runningAsRoot()) {
            writeFile(theirs, "theirs\n");
            handOver(theirs);
            planted = true;
        }
#endif
        if (saving) {
            EXPECT_EQ(saveCurrentGame(opening(4)), "");
        } else {
            EXPECT_EQ(recordFinishedGame(opening(4), 10, 6), std::vector<std::string>{});
        }
        std::set<std::string> expected(kept.begin(), kept.end());
        expected.insert("saved_game.txt.tmp.folder");
        expected.insert(HISTORY_FILE);
        expected.insert(saving ? SAVED_GAME_FILE : STATS_FILE);
        if (planted) expected.insert(theirs);
        EXPECT_EQ(namesHere(), expected);
    }
}

// Rows of the table, one per player.
std::string tableOf(int players) {
    std::string table;
    for (int i = 0; i < players; ++i) table += "P" + std::to_string(i) + " 1 1 0 0 1\n";
    return table;
}

// A stats.txt that the reader's limit cuts before its 100th record is never
// parsed from that part, nor replaced: the game is told as not counted
// there. One whose 100 records all come before the limit reads as usual.
TEST(Recording, AStatisticsFileTooBigToReadIsLeftAlone) {
    const std::string padding(MAX_FILE_READ, ' ');
    TempDir dir;
    const std::string padded = tableOf(3) + padding + tableOf(1);
    writeFile(STATS_FILE, padded);
    EXPECT_EQ(recordFinishedGame(opening(4), 10, 6),
              std::vector<std::string>{"stats.txt: File too large"});
    EXPECT_EQ(readFile(STATS_FILE), padded);
    std::string reason;
    EXPECT_FALSE(readStatistics(reason));
    EXPECT_EQ(reason, "stats.txt: File too large");
    EXPECT_EQ(playerCount, 0);

    writeFile(STATS_FILE, tableOf(100) + padding);
    EXPECT_EQ(recordFinishedGame(opening(4), 10, 6), std::vector<std::string>{});
    EXPECT_EQ(readFile(STATS_FILE), tableOf(100));
}

#ifndef _WIN32
// Run as root by mistake, a game leaves the player's files the player's: a
// replaced file keeps its owner and group as well as its mode.
TEST(Recording, AReplacedFileKeepsItsOwner) {
    if (!runningAsRoot()) GTEST_SKIP() << "only root can give a file to another user";
    for (const char* name : {SAVED_GAME_FILE, STATS_FILE}) {
        SCOPED_TRACE(name);
        TempDir dir;
        writeFile(name, "");
        ASSERT_EQ(chown(name, OTHER_UID, OTHER_GID), 0);
        ASSERT_EQ(chmod(name, 0640), 0);
        if (name == std::string(SAVED_GAME_FILE)) {
            EXPECT_EQ(saveCurrentGame(opening(4)), "");
        } else {
            EXPECT_EQ(recordFinishedGame(opening(4), 10, 6), std::vector<std::string>{});
        }
        struct stat info {};
        ASSERT_EQ(stat(name, &info), 0);
        EXPECT_EQ(info.st_uid, OTHER_UID);
        EXPECT_EQ(info.st_gid, OTHER_GID);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        EXPECT_NE(readFile(name).find("Ann"), std::string::npos);
    }
}

// A player cannot give a replaced file back to another owner (only root
// can), but still gives it back its group where that is one of the player's
// own: a table or a save shared through a group stays the group's.
TEST(Recording, AReplacedFileKeepsItsGroupWhereItsOwnerCannotBeKept) {
    if (!runningAsRoot()) GTEST_SKIP() << "only root can make a file of another owner's group";
    for (const char* name : {SAVED_GAME_FILE, STATS_FILE}) {
        SCOPED_TRACE(name);
        TempDir dir;
        handOver(".");
        writeFile(name, "");
        ASSERT_EQ(chown(name, 0, SHARED_GID), 0);
        ASSERT_EQ(chmod(name, 0664), 0);
        const bool saving = name == std::string(SAVED_GAME_FILE);
        EXPECT_TRUE(inChild(
            [saving] {
                if (saving) {
                    EXPECT_EQ(saveCurrentGame(opening(4)), "");
                } else {
                    EXPECT_EQ(recordFinishedGame(opening(4), 10, 6), std::vector<std::string>{});
                }
            },
            true, true));
        struct stat info {};
        ASSERT_EQ(stat(name, &info), 0);
        EXPECT_EQ(info.st_uid, OTHER_UID);
        EXPECT_EQ(info.st_gid, SHARED_GID);
        EXPECT_EQ(info.st_mode & 07777, 0664u);
    }
}

// In a folder that gives new files its own group (set-group-ID), the
// replaced file still keeps the group it had.
TEST(Recording, AReplacedFileKeepsItsGroupWhereTheFolderGivesItsOwn) {
    if (!runningAsRoot()) GTEST_SKIP() << "only root can give the folder another group";
    TempDir dir;
    ASSERT_EQ(chown(".", 0, OTHER_GID), 0);
    ASSERT_EQ(chmod(".", 02775), 0);
    writeFile(STATS_FILE, "");
    ASSERT_EQ(chown(STATS_FILE, 0, 0), 0);
    EXPECT_EQ(recordFinishedGame(opening(4), 10, 6), std::vector<std::string>{});
    struct stat info {};
    ASSERT_EQ(stat(STATS_FILE, &info), 0);
    EXPECT_EQ(info.st_gid, 0u);
}
#endif

}  // namespace
