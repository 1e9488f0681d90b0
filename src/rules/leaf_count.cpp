#include "rules/leaf_count.h"

#include "rules/rules.h"

uint64_t countLeaves(const Game& game, int depth) {
    if (depth == 0) return 1;
    const char disk = diskToMove(game);
    if (depth == 1) {
        // Each legal square is one leaf; with none, the pass or the end of
        // the game is one leaf either way. No need to play them.
        uint64_t squares = 0;
        for (int r = 0; r < game.size; ++r) {
            for (int c = 0; c < game.size; ++c) squares += isValidMove(game, r, c, disk);
        }
        return squares != 0 ? squares : 1;
    }
    uint64_t leaves = 0;
    bool moved = false;
    for (int r = 0; r < game.size; ++r) {
        for (int c = 0; c < game.size; ++c) {
            if (!isValidMove(game, r, c, disk)) continue;
            Game next = game;
            applyMove(next, r, c, disk);
            next.currentPlayer = 1 - next.currentPlayer;
            leaves += countLeaves(next, depth - 1);
            moved = true;
        }
    }
    if (moved) return leaves;
    if (!hasAnyValidMove(game, opponentDisk(disk))) return 1;
    Game passed = game;
    passed.currentPlayer = 1 - passed.currentPlayer;
    return countLeaves(passed, depth - 1);
}
