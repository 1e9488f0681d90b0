#include "rules/evaluation.h"

namespace {

// The four lines through a square are directions 0 to 3 (north, north-east,
// east, south-east), each with its opposite four further round.
int opposite(int d) {
    return (d + 4) % 8;
}

// For each line direction, the squares no disk can be flanked on along it:
// those at the board's border in that direction and those whose line is full.
void unflankable(Bitboard occupied, const BoardGeometry& g, Bitboard out[4]) {
    const Bitboard empty = g.all & ~occupied;
    for (int d = 0; d < 4; ++d) {
        Bitboard open = empty;
        for (int i = 1; i < g.size; ++i) open |= step(open, d, g) | step(open, opposite(d), g);
        const Bitboard inner = step(g.all, d, g) & step(g.all, opposite(d), g);
        out[d] = (g.all & ~inner) | (g.all & ~open);
    }
}

// Grows the stable set of `own` from nothing: a disk is stable when, along
// each of its four lines, it cannot be flanked or has a stable disk of its
// own side beside it.
Bitboard stableFrom(Bitboard own, const Bitboard safe[4], const BoardGeometry& g) {
    Bitboard stable{0, 0};
    for (;;) {
        Bitboard next = own;
        for (int d = 0; d < 4; ++d) {
            next &= safe[d] | step(stable, d, g) | step(stable, opposite(d), g);
        }
        if (next == stable) return stable;
        stable = next;
    }
}

// A weight moved from its opening value to its end value as the board fills.
struct Phase {
    int filled;  // 0 at an empty board, 64 at a full one
    int weigh(int opening, int end) const { return (opening * (64 - filled) + end * filled) / 64; }
};

int difference(Bitboard own, Bitboard opp, Bitboard where) {
    return popCount(own & where) - popCount(opp & where);
}

}  // namespace

Bitboard stableDisks(Bitboard own, Bitboard opp, const BoardGeometry& g) {
    Bitboard safe[4];
    unflankable(own | opp, g, safe);
    return stableFrom(own, safe, g);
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
        Bitboard safe[4];
        unflankable(occupied, g, safe);
        stable = popCount(stableFrom(p.own, safe, g)) - popCount(stableFrom(p.opp, safe, g));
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
