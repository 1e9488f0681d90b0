#include "rules/search.h"

#include <chrono>

#include "rules/evaluation.h"
#include "rules/transposition.h"

namespace {

constexpr int INFINITE_SCORE = 32000;

// The end is solved exactly once the evaluation's search reaches this many
// plies short of it, and at the latest when it would reach the end anyway.
constexpr int EXACT_LEAD = 8;

// Below these many plies (or empty squares) a node's moves are ordered by a
// fixed rank of squares; above, by the replies each leaves the other side,
// which costs a move generation a move but prunes far more.
constexpr int MOBILITY_ORDER_DEPTH = 3;
constexpr int MOBILITY_ORDER_EMPTIES = 7;
// The end's positions are remembered only this far from the end: closer,
// a search is cheaper than the table.
constexpr int TABLE_EMPTIES = 7;
// At most this many empty squares, each is tried in turn: no move generation.
constexpr int SHALLOW_EMPTIES = 6;

// In that order a reply left to the other side weighs as much as a corner,
// and an empty square beside the other side's disks (a reply to come) less.
constexpr int REPLY_WEIGHT = 400;
constexpr int POTENTIAL_REPLY_WEIGHT = 150;

// The time is read every this many positions: a few milliseconds at most on
// a slow machine, so the search ends close to its time.
constexpr int64_t CLOCK_INTERVAL = 256;

using Clock = std::chrono::steady_clock;

struct Search {
    const BoardGeometry& g;
    SearchLimits limits;
    Clock::time_point start;
    int64_t nodes;
    bool mayStop;  // false during the first iteration, which always finishes
    bool stopped;
};

// Counts a position and tells whether the search must stop.
bool outOfLimits(Search& s) {
    ++s.nodes;
    if (!s.mayStop) return false;
    if (s.limits.maxNodes > 0 && s.nodes >= s.limits.maxNodes) s.stopped = true;
    if (s.limits.maxMilliseconds > 0 && s.nodes % CLOCK_INTERVAL == 0 &&
        Clock::now() - s.start >= std::chrono::milliseconds(s.limits.maxMilliseconds)) {
        s.stopped = true;
    }
    return s.stopped;
}

// A square's standing before any search: corners first, then the edges, the
// inner squares, the squares beside a corner and last its diagonal neighbour.
int squareRank(int square, const BoardGeometry& g) {
    if (has(g.corners, square)) return 400;
    for (int i = 0; i < 4; ++i) {
        if (has(g.xSquare[i], square)) return -200;
        if (has(g.cSquares[i], square)) return -60;
    }
    return has(g.edges, square) ? 20 : 0;
}

struct MoveList {
    int count;
    uint8_t square[MAX_SQUARES];
    int rank[MAX_SQUARES];
    Bitboard flips[MAX_SQUARES];
};

// The moves of `p` best first: the table's move, then by rank (stable, so
// the order is the same on every machine).
MoveList orderedMoves(const Position& p, Bitboard moves, int tableMove, bool byMobility,
                      const BoardGeometry& g) {
    MoveList list{};
    for (; any(moves); moves = withoutLowest(moves)) {
        const int square = lowestSquare(moves);
        const Bitboard flips = flipsOf(p, square, g);
        int rank = squareRank(square, g);
        if (square == tableMove) {
            rank = INFINITE_SCORE;
        } else if (byMobility) {
            const Position after = played(p, square, flips);
            rank -= REPLY_WEIGHT * popCount(legalMoves(after, g));
            rank -=
                POTENTIAL_REPLY_WEIGHT * popCount(around(after.opp, g) & emptySquares(after, g));
        }
        int i = list.count++;
        for (; i > 0 && list.rank[i - 1] < rank; --i) {
            list.square[i] = list.square[i - 1];
            list.rank[i] = list.rank[i - 1];
            list.flips[i] = list.flips[i - 1];
        }
        list.square[i] = static_cast<uint8_t>(square);
        list.rank[i] = rank;
        list.flips[i] = flips;
    }
    return list;
}

// A stored result that settles this node within (alpha, beta), if any.
bool tableCutoff(const TableEntry* e, int depth, int alpha, int beta, int& score) {
    if (e == nullptr || e->depth < depth) return false;
    score = e->score;
    return e->bound == Bound::EXACT || (e->bound == Bound::LOWER && score >= beta) ||
           (e->bound == Bound::UPPER && score <= alpha);
}

Bound boundOf(int score, int alpha, int beta) {
    return score <= alpha ? Bound::UPPER : score >= beta ? Bound::LOWER : Bound::EXACT;
}

// The disk difference after the last empty square is filled, by the side to
// move or else by the other side, or left empty.
int lastSquare(const Position& p, int square, const BoardGeometry& g) {
    const int diff = diskDifference(p);
    const int mine = popCount(flipsOf(p, square, g));
    if (mine > 0) return diff + 2 * mine + 1;
    const int theirs = popCount(flipsOf(passed(p), square, g));
    if (theirs > 0) return diff - 2 * theirs - 1;
    return diff;
}

// The last few empty squares, each tried in turn, those of a quarter with an
// odd number of empty squares first (in a region with an odd count the side
// that moves first there also moves last), then by rank. Plain alpha-beta,
// no table: here a search is cheaper than either.
int solveShallow(Search& s, const Position& p, Bitboard empty, int alpha, int beta,
                 bool afterPass) {
    if (outOfLimits(s)) return 0;
    if (popCount(empty) == 1) return lastSquare(p, lowestSquare(empty), s.g);
    Bitboard oddQuarters{0, 0};
    for (const Bitboard& quarter : s.g.quadrant) {
        if (popCount(empty & quarter) % 2 == 1) oddQuarters |= quarter;
    }
    int order[SHALLOW_EMPTIES];
    int count = 0;
    for (Bitboard here = empty & oddQuarters; any(here); here = withoutLowest(here)) {
        order[count++] = lowestSquare(here);
    }
    for (Bitboard here = empty & ~oddQuarters; any(here); here = withoutLowest(here)) {
        order[count++] = lowestSquare(here);
    }
    int best = -INFINITE_SCORE;
    for (int i = 0; i < count; ++i) {
        const Bitboard flips = flipsOf(p, order[i], s.g);
        if (!any(flips)) continue;
        const Bitboard rest = empty & ~squareBit(order[i]);
        const int score = -solveShallow(s, played(p, order[i], flips), rest, -beta, -alpha, false);
        if (s.stopped) return 0;
        if (score > best) {
            best = score;
            if (score > alpha) alpha = score;
            if (alpha >= beta) return best;
        }
    }
    if (best > -INFINITE_SCORE) return best;
    if (afterPass) return diskDifference(p);
    return -solveShallow(s, passed(p), empty, -beta, -alpha, true);
}

int solve(Search& s, const Position& p, int alpha, int beta, bool afterPass);
int searchBelow(Search& s, const Position& p, int depth, int alpha, int beta, bool afterPass);

// A node's moves in order, the first with the full window and the rest with
// a null window, searched again only when one beats alpha. `next` searches
// a child with a window from the child's view.
template <typename Next>
int principalVariation(Search& s, const MoveList& list, const Position& p, int alpha, int beta,
                       int& bestMove, Next next) {
    int best = -INFINITE_SCORE;
    for (int i = 0; i < list.count; ++i) {
        const Position child = played(p, list.square[i], list.flips[i]);
        int score = 0;
        if (i == 0) {
            score = -next(child, -beta, -alpha);
        } else {
            score = -next(child, -alpha - 1, -alpha);
            if (score > alpha && score < beta && !s.stopped) score = -next(child, -beta, -alpha);
        }
        if (s.stopped) return 0;
        if (score > best) {
            best = score;
            bestMove = list.square[i];
            if (score > alpha) alpha = score;
            if (alpha >= beta) break;
        }
    }
    return best;
}

// The exact disk difference the side to move can reach, within (alpha, beta).
int solve(Search& s, const Position& p, int alpha, int beta, bool afterPass) {
    const Bitboard empty = emptySquares(p, s.g);
    const int empties = popCount(empty);
    if (empties == 0) return diskDifference(p);
    if (empties <= SHALLOW_EMPTIES) return solveShallow(s, p, empty, alpha, beta, afterPass);
    if (outOfLimits(s)) return 0;
    const Bitboard moves = legalMoves(p, s.g);
    if (!any(moves)) {
        if (afterPass) return diskDifference(p);
        return -solve(s, passed(p), -beta, -alpha, true);
    }
    const bool remembered = empties >= TABLE_EMPTIES;
    const uint64_t key = remembered ? positionKey(p, true) : 0;
    const TableEntry* entry = remembered ? probeTable(key) : nullptr;
    int score = 0;
    if (tableCutoff(entry, empties, alpha, beta, score)) return score;

    const MoveList list = orderedMoves(p, moves, entry ? entry->move : NO_MOVE,
                                       empties >= MOBILITY_ORDER_EMPTIES, s.g);
    int bestMove = NO_MOVE;
    const int best = principalVariation(
        s, list, p, alpha, beta, bestMove,
        [&](const Position& child, int a, int b) { return solve(s, child, a, b, false); });
    if (remembered && !s.stopped)
        storeInTable(key, best, empties, boundOf(best, alpha, beta), bestMove);
    return best;
}

// The evaluation's score of `p` searched `depth` plies deep, within (alpha, beta).
int searchBelow(Search& s, const Position& p, int depth, int alpha, int beta, bool afterPass) {
    if (outOfLimits(s)) return 0;
    if (depth == 0) return evaluate(p, s.g);
    const Bitboard moves = legalMoves(p, s.g);
    if (!any(moves)) {
        if (afterPass) return finalScore(p);
        return -searchBelow(s, passed(p), depth, -beta, -alpha, true);
    }
    const uint64_t key = positionKey(p, false);
    const TableEntry* entry = probeTable(key);
    int score = 0;
    if (tableCutoff(entry, depth, alpha, beta, score)) return score;

    const MoveList list =
        orderedMoves(p, moves, entry ? entry->move : NO_MOVE, depth >= MOBILITY_ORDER_DEPTH, s.g);
    int bestMove = NO_MOVE;
    const int best = principalVariation(s, list, p, alpha, beta, bestMove,
                                        [&](const Position& child, int a, int b) {
                                            return searchBelow(s, child, depth - 1, a, b, false);
                                        });
    if (!s.stopped) storeInTable(key, best, depth, boundOf(best, alpha, beta), bestMove);
    return best;
}

// One iteration over the root's moves, in the order the last one left them.
// Every move after the first is searched against a floor `margin` below the
// best so far, so a move within the margin of the best gets its true score
// and one below gets a score under the floor. False when the search stopped.
bool searchRoot(Search& s, const Position& p, RootMove moves[], int count, int depth, bool exact,
                int margin) {
    int best = -INFINITE_SCORE;
    for (int i = 0; i < count; ++i) {
        const Position child = played(p, moves[i].square, flipsOf(p, moves[i].square, s.g));
        auto next = [&](int a, int b) {
            return exact ? solve(s, child, a, b, false)
                         : searchBelow(s, child, depth - 1, a, b, false);
        };
        int score = 0;
        if (i == 0) {
            score = -next(-INFINITE_SCORE, INFINITE_SCORE);
        } else {
            const int floor = best - margin - 1;
            score = -next(-floor - 1, -floor);
            if (score > floor && !s.stopped && margin > 0) {
                score = -next(-INFINITE_SCORE, -floor);
            } else if (score > floor && !s.stopped) {
                // With no margin, above the floor is worth the best at
                // least; only a move worth more needs its true score.
                score = -next(-best - 1, -best);
                score = score > best && !s.stopped ? -next(-INFINITE_SCORE, -best) : best;
            }
        }
        if (s.stopped) return false;
        moves[i].score = score;
        if (score > best) best = score;
    }
    return true;
}

// Best first, ties in their present order.
void sortByScore(RootMove moves[], int count) {
    for (int i = 1; i < count; ++i) {
        const RootMove m = moves[i];
        int j = i;
        for (; j > 0 && moves[j - 1].score < m.score; --j) moves[j] = moves[j - 1];
        moves[j] = m;
    }
}

// The moves of the last finished iteration worth the best within `margin`.
void takeCandidates(const RootMove moves[], int count, int margin, SearchResult& result) {
    result.candidateCount = 0;
    for (int i = 0; i < count; ++i) {
        if (moves[i].score >= moves[0].score - margin) {
            result.candidates[result.candidateCount++] = moves[i];
        }
    }
}

}  // namespace

SearchResult searchPosition(const Position& p, const BoardGeometry& g, const SearchLimits& limits,
                            int margin) {
    // The time counts from here, the table's first allocation included.
    Search s{g, limits, Clock::now(), 0, false, false};
    beginTableSearch();
    RootMove moves[MAX_SQUARES]{};
    const MoveList list = orderedMoves(p, legalMoves(p, g), NO_MOVE, true, g);
    for (int i = 0; i < list.count; ++i) moves[i] = RootMove{list.square[i], 0};
    SearchResult result{};
    result.candidates[0] = moves[0];
    result.candidateCount = 1;
    if (list.count == 1) return result;

    const int empties = popCount(emptySquares(p, g));
    for (int depth = 1;; ++depth) {
        const bool exact = depth + EXACT_LEAD >= empties;
        if (!searchRoot(s, p, moves, list.count, exact ? empties : depth, exact,
                        exact ? 0 : margin)) {
            break;
        }
        sortByScore(moves, list.count);
        takeCandidates(moves, list.count, exact ? 0 : margin, result);
        result.depth = exact ? empties : depth;
        result.exact = exact;
        s.mayStop = true;
        if (exact) break;
    }
    result.nodes = s.nodes;
    return result;
}
