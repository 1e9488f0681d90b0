/*
 * Builds benchmark positions by letting the computer play both sides from the opening, so a given
 * ply count leads to the same board each time, and counts a side's legal squares by testing the
 * whole board.
 */
#include "mid_game.h"

#include <cstring>

#include "rules/bot.h"
#include "rules/rules.h"

namespace {

Player computer(const char* name) {
    Player p{};
    // The copy stops one byte short of the zeroed array, so a long name is cut but still
    // terminated.
    std::strncpy(p.name, name, NAME_SIZE - 1);
    p.isBot = true;
    return p;
}

}  // namespace

Game openingPosition(int size) {
    Game game{};
    initializeGame(game, GameConfig{size, true}, computer("Black"), computer("White"));
    game.botDifficulty = BOT_NORMAL;
    return game;
}

int legalSquareCount(const Game& game, char disk) {
    int count = 0;
    for (int r = 0; r < game.size; ++r) {
        for (int c = 0; c < game.size; ++c) count += isValidMove(game, r, c, disk);
    }
    return count;
}

Game midGamePosition(int plies) {
    Game game = openingPosition(MAX_BOARD_SIZE);
    for (int i = 0; i < plies; ++i) {
        const char disk = diskToMove(game);
        if (hasAnyValidMove(game, disk)) {
            int row = 0;
            int col = 0;
            botMove(game, row, col);
            applyMove(game, row, col, disk);
        } else if (!hasAnyValidMove(game, opponentDisk(disk))) {
            break;
        }
        // Runs after a pass as well, handing the turn over with the board unchanged.
        game.currentPlayer = 1 - game.currentPlayer;
    }
    return game;
}
