#include "rules/evaluation.h"

namespace {

// A weight moved from its opening value to its end value as the board fills.
struct Phase {
    int filled;  // 0 at an empty board, 64 at a full one
    int weigh(int opening, int end) const { return (opening * (64 - filled) + end * filled) / 64; }
};

int difference(Bitboard own, Bitboard opp, Bitboard where) {
    return popCount(own & where) - popCount(opp & where);
}

}  // namespace

Bitboard edgeStableDisks(Bitboard own, Bitboard occupied, const BoardGeometry& g) {
    Bitboard stable{0, 0};
    for (int i = 0; i < 4; ++i) {
        if (!has(own, g.corner[i])) continue;
        for (const int along : g.alongEdges[i]) {
            for (int s = g.corner[i], k = 0; k < g.size && has(own, s); s += along, ++k) {
                stable |= squareBit(s);
            }
        }
    }
    for (const Bitboard& side : g.sides) {
        if ((occupied & side) == side) stable |= own & side;
    }
    return stable;
}

int finalScore(const Position& p) {
    const int diff = diskDifference(p);
    return diff > 0 ? WIN_SCORE + diff : diff < 0 ? -WIN_SCORE + diff : 0;
}

int evaluate(const Position& p, const BoardGeometry& g) {
    const int mine = popCount(legalMoves(p, g));
    const int theirs = popCount(legalMoves(passed(p), g));
    if (mine == 0 && theirs == 0) return finalScore(p);

    const Bitboard occupied = p.own | p.opp;
    const Bitboard empty = g.all & ~occupied;
    const int disks = popCount(occupied);
    const Phase phase{disks * 64 / g.squares};

    // An X or C square is a risk only while its corner is empty.
    Bitboard xRisk{0, 0};
    Bitboard cRisk{0, 0};
    for (int i = 0; i < 4; ++i) {
        if (has(occupied, g.corner[i])) continue;
        xRisk |= g.xSquare[i];
        cRisk |= g.cSquares[i];
    }
    int stable = 0;
    if (any(occupied & g.corners)) {
        stable = popCount(edgeStableDisks(p.own, occupied, g)) -
                 popCount(edgeStableDisks(p.opp, occupied, g));
    }
    // Empty squares beside the other side's disks are where our moves may
    // come from later; beside ours, theirs.
    const int potential = popCount(empty & around(p.opp, g)) - popCount(empty & around(p.own, g));
    const int parity = (g.squares - disks) % 2 == 1 ? 1 : -1;

    int score = 300 * difference(p.own, p.opp, g.corners);
    score -= phase.weigh(150, 50) * difference(p.own, p.opp, xRisk);
    score -= phase.weigh(50, 15) * difference(p.own, p.opp, cRisk);
    score += phase.weigh(35, 20) * (mine - theirs);
    score += phase.weigh(12, 4) * potential;
    score += phase.weigh(5, 10) * difference(p.own, p.opp, g.edges);
    score += phase.weigh(40, 60) * stable;
    score += phase.weigh(0, 40) * parity;
    score += phase.weigh(-3, 8) * diskDifference(p);
    if (score > MAX_EVALUATION) return MAX_EVALUATION;
    if (score < -MAX_EVALUATION) return -MAX_EVALUATION;
    return score;
}
