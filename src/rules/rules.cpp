/*
 * Sets up the starting position, tests moves and plays them on the board. The legality test and
 * the move walk the same eight lines outward from a square, looking for opponent disks closed off
 * by an own disk. Neither changes whose turn it is: the caller tests a square, applies the move
 * and then switches currentPlayer itself.
 */
#include "rules/rules.h"

#include <cassert>

namespace {

// The eight neighbour directions, north first and then clockwise. Both the
// legality test and the flips visit them in this order.
constexpr int DIRECTIONS[8][2] = {{-1, 0}, {-1, 1}, {0, 1},  {1, 1},
                                  {1, 0},  {1, -1}, {0, -1}, {-1, -1}};

}  // namespace

// Leaves botDifficulty and the cells outside the chosen size as they were, so the caller sets the
// level separately.
void initializeGame(Game& game, const GameConfig& config, const Player& first,
                    const Player& second) {
    assert(isValidBoardSize(config.boardSize));
    game.size = config.boardSize;
    game.player[0] = first;
    game.player[1] = second;
    game.currentPlayer = 0;
    game.hintsEnabled = config.hintsEnabled;
    for (int r = 0; r < game.size; ++r) {
        for (int c = 0; c < game.size; ++c) game.board[r][c] = EMPTY_SQUARE;
    }
    // On an 8 by 8 board m is 4: White gets (3,3) and (4,4), Black (3,4) and (4,3).
    const int m = game.size / 2;
    game.board[m - 1][m - 1] = WHITE_DISK;
    game.board[m][m] = WHITE_DISK;
    game.board[m - 1][m] = BLACK_DISK;
    game.board[m][m - 1] = BLACK_DISK;
}

bool isValidBoardSize(int size) {
    return size >= 4 && size <= MAX_BOARD_SIZE && size % 2 == 0;
}

bool isOnBoard(int row, int col, int size) {
    return row >= 0 && row < size && col >= 0 && col < size;
}

char opponentDisk(char disk) {
    return disk == BLACK_DISK ? WHITE_DISK : BLACK_DISK;
}

bool isValidMove(const Game& game, int row, int col, char disk) {
    const int n = game.size;
    if (!isOnBoard(row, col, n) || game.board[row][col] != EMPTY_SQUARE) return false;
    const char opp = opponentDisk(disk);
    for (const auto& d : DIRECTIONS) {
        int r = row + d[0];
        int c = col + d[1];
        // A line needs an opponent disk next to the square; most lines stop here.
        if (!isOnBoard(r, c, n) || game.board[r][c] != opp) continue;
        do {
            r += d[0];
            c += d[1];
        } while (isOnBoard(r, c, n) && game.board[r][c] == opp);
        // The walk stopped at the edge, an empty square or an own disk; only the own disk closes
        // the line, and one closed line makes the move legal.
        if (isOnBoard(r, c, n) && game.board[r][c] == disk) return true;
    }
    return false;
}

bool hasAnyValidMove(const Game& game, char disk) {
    for (int r = 0; r < game.size; ++r) {
        for (int c = 0; c < game.size; ++c) {
            if (isValidMove(game, r, c, disk)) return true;
        }
    }
    return false;
}

// Does not check legality: on a square that closes no line the disk is still placed and nothing
// flips.
void applyMove(Game& game, int row, int col, char disk) {
    assert(isOnBoard(row, col, game.size));
    game.board[row][col] = disk;
    const char opp = opponentDisk(disk);
    for (const auto& d : DIRECTIONS) {
        // The run of opponent disks next to the square; at most N-1 long.
        int run = 0;
        int r = row + d[0];
        int c = col + d[1];
        while (isOnBoard(r, c, game.size) && game.board[r][c] == opp) {
            r += d[0];
            c += d[1];
            ++run;
        }
        if (run == 0 || !isOnBoard(r, c, game.size) || game.board[r][c] != disk) continue;
        // Black at (2,3) in the 8 by 8 opening walks south over (3,3) to its own disk at (4,3), so
        // run is 1 and (3,3) flips.
        for (int i = 1; i <= run; ++i) game.board[row + i * d[0]][col + i * d[1]] = disk;
    }
}

int countDisks(const Game& game, char disk) {
    int count = 0;
    for (int r = 0; r < game.size; ++r) {
        for (int c = 0; c < game.size; ++c) count += game.board[r][c] == disk;
    }
    return count;
}
