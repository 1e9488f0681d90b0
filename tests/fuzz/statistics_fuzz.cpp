// Any bytes as "stats.txt": the table stays within its bounds, every entry
// is a name the file can hold, the sorted table saves and loads back entry
// for entry, a finished game adds to an entry without wrapping its counters,
// and the leaderboard cannot drive the terminal.
#include <cstdint>
#include <cstring>

#include "console/console.h"
#include "fuzz_workdir.h"
#include "records/statistics.h"
#include "support/scripted_terminal.h"
#include "support/statistics_file.h"

namespace {

bool isOneWord(const char* name) {
    if (std::memchr(name, '\0', NAME_SIZE) == nullptr || name[0] == '\0') return false;
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c == ' ' || *c == '\t' || *c == '\n' || *c == '\r' || *c == '\v' || *c == '\f') {
            return false;
        }
    }
    return true;
}

bool ranksAbove(const PlayerStats& a, const PlayerStats& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.wins != b.wins) return a.wins > b.wins;
    return a.losses < b.losses;
}

bool sameEntry(const PlayerStats& a, const PlayerStats& b) {
    return std::strcmp(a.name, b.name) == 0 && a.score == b.score && a.wins == b.wins &&
           a.losses == b.losses && a.draws == b.draws && a.games == b.games;
}

PlayerStats loaded[MAX_PLAYERS];

}  // namespace

const char* const FUZZED_FILE = STATS_FILE;

void checkFuzzedFile(const uint8_t*, size_t) {
    loadStatistics();
    require(playerCount >= 0 && playerCount <= MAX_PLAYERS, "the table overflows");
    for (int i = 0; i < playerCount; ++i) {
        require(isOneWord(players[i].name), "an entry's name is not one word of the field");
    }

    sortPlayers();
    for (int i = 0; i + 1 < playerCount; ++i) {
        require(!ranksAbove(players[i + 1], players[i]), "the table is not in rank order");
    }
    const int count = playerCount;
    std::memcpy(loaded, players, sizeof loaded);
    saveStatistics();
    loadStatistics();
    require(playerCount == count, "the saved table loads back a different count");
    for (int i = 0; i < count; ++i) {
        require(sameEntry(players[i], loaded[i]), "the saved table loads back different");
    }

    if (count > 0) {
        // The first entry wins a game against the computer.
        Game game{};
        game.size = 8;
        std::memcpy(game.player[0].name, players[0].name, NAME_SIZE);
        game.player[1].isBot = true;
        const PlayerStats before = players[0];
        updateStatistics(game, 40, 24);
        const PlayerStats& after = players[0];
        require(after.score >= before.score && after.wins >= before.wins &&
                    after.games >= before.games && after.losses == before.losses &&
                    after.draws == before.draws,
                "a recorded game wraps a counter");
    }

    ScriptedTerminal term;
    term.keys({'x'});
    showStatistics();
    require(term.keysLeft() == 0, "the leaderboard did not wait for its key");
    requireHarmless(term.output(), {ERASE_SCREEN, CURSOR_HOME, RANK_COLOURS[0], RANK_COLOURS[1],
                                    RANK_COLOURS[2], RESET});
}
