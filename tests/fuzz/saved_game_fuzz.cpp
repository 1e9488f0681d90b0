// Any bytes as "saved_game.txt": the loader never crashes, a game it accepts
// is one the rules can play, and that game saves and loads back as itself.
#include <cstdint>
#include <cstring>

#include "fuzz_workdir.h"
#include "records/saved_game.h"

namespace {

bool isPlayable(const Game& game) {
    if (game.size != 4 && game.size != 6 && game.size != 8 && game.size != 10) return false;
    if (game.currentPlayer != 0 && game.currentPlayer != 1) return false;
    for (const Player& p : game.player) {
        if (std::memchr(p.name, '\0', NAME_SIZE) == nullptr) return false;
        // The flag is copied out as a raw byte because a bool holding anything but 0 or 1 must not
        // be read as a bool. A loader that left the field alone would leave the caller's 0xA5 fill
        // here, which is above 1 and so refused.
        unsigned char flag;
        std::memcpy(&flag, &p.isBot, 1);
        if (flag > 1) return false;
    }
    for (int r = 0; r < game.size; ++r) {
        for (int c = 0; c < game.size; ++c) {
            const char cell = game.board[r][c];
            if (cell != BLACK_DISK && cell != WHITE_DISK && cell != EMPTY_SQUARE) return false;
        }
    }
    return true;
}

// Compares what the game means rather than its raw memory: names up to their terminator and the
// size x size corner of the board. Bytes past those differ between the two games by their fills
// alone, so one memcmp of the whole record would fail.
bool sameGame(const Game& a, const Game& b) {
    if (a.size != b.size || a.currentPlayer != b.currentPlayer ||
        a.hintsEnabled != b.hintsEnabled) {
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        if (std::strcmp(a.player[i].name, b.player[i].name) != 0) return false;
        if (a.player[i].isBot != b.player[i].isBot) return false;
    }
    for (int r = 0; r < a.size; ++r) {
        if (std::memcmp(a.board[r], b.board[r], a.size) != 0) return false;
    }
    return true;
}

}  // namespace

const char* const FUZZED_FILE = SAVED_GAME_FILE;

void checkFuzzedFile(const uint8_t*, size_t) {
    Game game;
    std::memset(&game, 0xA5, sizeof game);  // nothing may survive from before the load
    // Refusing the bytes is a valid outcome, so there is nothing more to check.
    if (!loadSavedGame(game)) return;
    require(isPlayable(game), "a loaded game breaks the game record's rules");

    saveCurrentGame(game);
    Game again;
    // A different fill from the first game's, so a compared field that loading leaves unset cannot
    // match by chance.
    std::memset(&again, 0x5A, sizeof again);
    require(loadSavedGame(again), "a saved game does not load");
    require(sameGame(game, again), "a saved game loads back different");
}
