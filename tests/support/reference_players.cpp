#include "support/reference_players.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "rules/rules.h"

namespace {

constexpr int INFINITE_SCORE = 1 << 29;
// Above any leaf score (at most a few hundred), so a won end beats every
// unfinished line, and by more disks beats by fewer.
constexpr int FINISHED_WEIGHT = 10000;
constexpr int FOUR_PLIES = 4;

// Squares of the board in row-major order.
struct Squares {
    int count = 0;
    int row[MAX_BOARD_SIZE * MAX_BOARD_SIZE] = {};
    int col[MAX_BOARD_SIZE * MAX_BOARD_SIZE] = {};
};

template <typename Test>
Squares squaresWhere(const Game& game, Test test) {
    Squares squares;
    for (int r = 0; r < game.size; ++r) {
        for (int c = 0; c < game.size; ++c) {
            if (!test(r, c)) continue;
            squares.row[squares.count] = r;
            squares.col[squares.count] = c;
            ++squares.count;
        }
    }
    return squares;
}

// Writes square `pick` of `squares`, or (0, 0) when `pick` is -1.
void writeSquare(const Squares& squares, int pick, int& row, int& col) {
    row = pick < 0 ? 0 : squares.row[pick];
    col = pick < 0 ? 0 : squares.col[pick];
}

// The legal squares of the side to move.
Squares legalSquares(const Game& game) {
    const char me = diskToMove(game);
    return squaresWhere(game, [&](int r, int c) { return isValidMove(game, r, c, me); });
}

int legalSquareCount(const Game& game, char disk) {
    int count = 0;
    for (int r = 0; r < game.size; ++r) {
        for (int c = 0; c < game.size; ++c) count += isValidMove(game, r, c, disk);
    }
    return count;
}

Game afterMove(const Game& game, int row, int col) {
    Game after = game;
    applyMove(after, row, col, diskToMove(game));
    return withTurnPassed(after);
}

bool isCorner(int row, int col, int size) {
    return (row == 0 || row == size - 1) && (col == 0 || col == size - 1);
}

// A square (not itself a corner) touching a corner that is still empty.
bool isNextToEmptyCorner(const Game& game, int row, int col) {
    const int last = game.size - 1;
    if (isCorner(row, col, game.size)) return false;
    for (const int cornerRow : {0, last}) {
        for (const int cornerCol : {0, last}) {
            if (game.board[cornerRow][cornerCol] != EMPTY_SQUARE) continue;
            if (std::abs(row - cornerRow) <= 1 && std::abs(col - cornerCol) <= 1) return true;
        }
    }
    return false;
}

int diskDifference(const Game& game, char me) {
    return countDisks(game, me) - countDisks(game, opponentDisk(me));
}

// +1 for a disk of `me` on the square, -1 for the other side's, 0 if empty.
int ownerSign(const Game& game, int row, int col, char me) {
    const char disk = game.board[row][col];
    if (disk == EMPTY_SQUARE) return 0;
    return disk == me ? 1 : -1;
}

}  // namespace

// ---- The four-ply search ----

int fourPlyScore(const Game& game) {
    const char me = diskToMove(game);
    const int mobility = legalSquareCount(game, me) - legalSquareCount(game, opponentDisk(me));
    int score = mobility;
    for (int r = 0; r < game.size; ++r) {
        for (int c = 0; c < game.size; ++c) {
            if (isCorner(r, c, game.size)) score += 25 * ownerSign(game, r, c, me);
            if (isNextToEmptyCorner(game, r, c)) score -= 12 * ownerSign(game, r, c, me);
        }
    }
    return score;
}

namespace {

// Fail-hard negamax: the value when it lies inside (alpha, beta), else the
// bound it crossed.
int fourPlySearch(const Game& game, int depth, int alpha, int beta) {
    const char me = diskToMove(game);
    const bool finished = !hasAnyValidMove(game, me) && !hasAnyValidMove(game, opponentDisk(me));
    if (finished) return FINISHED_WEIGHT * diskDifference(game, me);
    if (depth == 0) return fourPlyScore(game);
    const Squares moves = legalSquares(game);
    if (moves.count == 0) return -fourPlySearch(withTurnPassed(game), depth - 1, -beta, -alpha);
    for (int i = 0; i < moves.count; ++i) {
        const Game child = afterMove(game, moves.row[i], moves.col[i]);
        alpha = std::max(alpha, -fourPlySearch(child, depth - 1, -beta, -alpha));
        if (alpha >= beta) return beta;
    }
    return alpha;
}

// ---- The exact solve ----

// The empty squares of the root: the only squares a move below it can take.
Squares emptySquares(const Game& game) {
    return squaresWhere(game, [&](int r, int c) { return game.board[r][c] == EMPTY_SQUARE; });
}

// Negamax with alpha-beta to the end of the game; `passed` says the other
// side has just passed, so a pass here ends the game.
int solve(const Game& game, const Squares& empties, int alpha, int beta, bool passed) {
    const char me = diskToMove(game);
    bool moved = false;
    for (int i = 0; i < empties.count; ++i) {
        const int r = empties.row[i];
        const int c = empties.col[i];
        if (!isValidMove(game, r, c, me)) continue;
        moved = true;
        alpha = std::max(alpha, -solve(afterMove(game, r, c), empties, -beta, -alpha, false));
        if (alpha >= beta) return beta;
    }
    if (moved) return alpha;
    if (passed) return std::max(alpha, std::min(beta, diskDifference(game, me)));
    return -solve(withTurnPassed(game), empties, -beta, -alpha, true);
}

}  // namespace

std::string positionKey(const Game& game) {
    std::string key(1, static_cast<char>('0' + game.currentPlayer));
    for (int r = 0; r < game.size; ++r) key.append(game.board[r], game.board[r] + game.size);
    return key;
}

Game withTurnPassed(const Game& game) {
    Game next = game;
    next.currentPlayer = 1 - game.currentPlayer;
    return next;
}

void randomMove(const Game& game, std::mt19937& random, int& row, int& col) {
    const Squares moves = legalSquares(game);
    const int pick =
        moves.count == 0 ? -1 : std::uniform_int_distribution<int>(0, moves.count - 1)(random);
    writeSquare(moves, pick, row, col);
}

void cornerRuleMove(const Game& game, int& row, int& col) {
    const Squares moves = legalSquares(game);
    bool avoidable = false;  // some legal square is neither a corner nor next to one
    for (int i = 0; i < moves.count; ++i) {
        if (isCorner(moves.row[i], moves.col[i], game.size)) return writeSquare(moves, i, row, col);
        avoidable = avoidable || !isNextToEmptyCorner(game, moves.row[i], moves.col[i]);
    }
    int pick = -1;
    int fewest = INFINITE_SCORE;
    for (int i = 0; i < moves.count; ++i) {
        if (avoidable && isNextToEmptyCorner(game, moves.row[i], moves.col[i])) continue;
        const Game after = afterMove(game, moves.row[i], moves.col[i]);
        const int replies = legalSquareCount(after, diskToMove(after));
        if (replies < fewest) {
            fewest = replies;
            pick = i;
        }
    }
    writeSquare(moves, pick, row, col);
}

void fourPlyMove(const Game& game, int& row, int& col) {
    const Squares moves = legalSquares(game);
    int pick = -1;
    int best = -INFINITE_SCORE - 1;
    for (int i = 0; i < moves.count; ++i) {
        const Game child = afterMove(game, moves.row[i], moves.col[i]);
        const int value = -fourPlySearch(child, FOUR_PLIES - 1, -INFINITE_SCORE, -best);
        if (value > best) {
            best = value;
            pick = i;
        }
    }
    writeSquare(moves, pick, row, col);
}

int exactValue(const Game& game) {
    return solve(game, emptySquares(game), -INFINITE_SCORE, INFINITE_SCORE, false);
}

int exactMoveValue(const Game& game, int row, int col) {
    return -exactValue(afterMove(game, row, col));
}

std::vector<Game> reachablePositions(const Game& start) {
    std::vector<Game> found{start};
    std::set<std::string> seen{positionKey(start)};
    for (std::size_t next = 0; next < found.size(); ++next) {
        const Game game = found[next];
        const Squares moves = legalSquares(game);
        std::vector<Game> children;
        for (int i = 0; i < moves.count; ++i) {
            children.push_back(afterMove(game, moves.row[i], moves.col[i]));
        }
        const char other = opponentDisk(diskToMove(game));
        if (moves.count == 0 && hasAnyValidMove(game, other)) {
            children.push_back(withTurnPassed(game));
        }
        for (const Game& child : children) {
            if (seen.insert(positionKey(child)).second) found.push_back(child);
        }
    }
    return found;
}
