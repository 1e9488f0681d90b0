// The Expert's own view of a board: one bit per square, for the side to move
// and for the other side. Tests keep it in agreement with rules.cpp.
#pragma once

#include <cstdint>

#include "rules/game.h"

// Square s = row * size + column, so a board of side N uses bits 0..N*N-1.
// Two words, since 100 squares need more than one and the 32-bit targets
// have no 128-bit integer.
struct Bitboard {
    uint64_t low;   // squares 0..63
    uint64_t high;  // squares 64..127
};

inline Bitboard operator&(Bitboard a, Bitboard b) {
    return {a.low & b.low, a.high & b.high};
}
inline Bitboard operator|(Bitboard a, Bitboard b) {
    return {a.low | b.low, a.high | b.high};
}
inline Bitboard operator^(Bitboard a, Bitboard b) {
    return {a.low ^ b.low, a.high ^ b.high};
}
inline Bitboard operator~(Bitboard a) {
    return {~a.low, ~a.high};
}
inline Bitboard& operator|=(Bitboard& a, Bitboard b) {
    return a = a | b;
}
inline Bitboard& operator&=(Bitboard& a, Bitboard b) {
    return a = a & b;
}
inline bool operator==(Bitboard a, Bitboard b) {
    return a.low == b.low && a.high == b.high;
}
inline bool operator!=(Bitboard a, Bitboard b) {
    return !(a == b);
}
inline bool any(Bitboard a) {
    return (a.low | a.high) != 0;
}

inline Bitboard squareBit(int square) {
    return square < 64 ? Bitboard{uint64_t{1} << square, 0}
                       : Bitboard{0, uint64_t{1} << (square - 64)};
}
inline bool has(Bitboard a, int square) {
    return any(a & squareBit(square));
}

// Towards higher squares by `n`, 0 < n < 64.
inline Bitboard shiftUp(Bitboard a, int n) {
    return {a.low << n, (a.high << n) | (a.low >> (64 - n))};
}
// Towards lower squares by `n`, 0 < n < 64.
inline Bitboard shiftDown(Bitboard a, int n) {
    return {(a.low >> n) | (a.high << (64 - n)), a.high >> n};
}

inline int popCountWord(uint64_t w) {
#if defined(__POPCNT__)
    return __builtin_popcountll(w);
#else
    // Without the processor's instruction the compiler's builtin is a call
    // into its runtime; this is inline and as fast.
    w = w - ((w >> 1) & 0x5555555555555555uLL);
    w = (w & 0x3333333333333333uLL) + ((w >> 2) & 0x3333333333333333uLL);
    w = (w + (w >> 4)) & 0x0f0f0f0f0f0f0f0fuLL;
    return static_cast<int>((w * 0x0101010101010101uLL) >> 56);
#endif
}
inline int popCount(Bitboard a) {
    return popCountWord(a.low) + popCountWord(a.high);
}
// The lowest square in `a`, which must not be empty.
int lowestSquare(Bitboard a);
inline Bitboard withoutLowest(Bitboard a) {
    return a.low != 0 ? Bitboard{a.low & (a.low - 1), a.high} : Bitboard{0, a.high & (a.high - 1)};
}

// What never changes on a board of one size: its squares, the masks that
// keep a step from wrapping round a row's end, and the squares that matter
// to the evaluation.
struct BoardGeometry {
    int size;
    int squares;
    Bitboard all;
    int step[8];          // square offset of each of the eight directions
    Bitboard landing[8];  // where a step in that direction may land
    Bitboard corners;
    int corner[4];         // the corners' squares
    Bitboard xSquare[4];   // each corner's diagonal neighbour
    Bitboard cSquares[4];  // each corner's two neighbours on the edges
    int alongEdges[4][2];  // from each corner, the square steps along its two edges
    Bitboard edges;        // the border, corners and their neighbours excluded
    Bitboard sides[4];     // the border's four lines, corners included
    Bitboard quadrant[4];  // the board's four quarters
    // On boards of at most 64 squares: the squares from each square outward
    // in each direction, nearest first, its own square excluded.
    uint64_t ray[64][8];
};

// The geometry of a board of side 4, 6, 8 or 10.
const BoardGeometry& geometryFor(int size);

// One step of every square of `a` in direction `d`, off-board steps dropped.
inline Bitboard step(Bitboard a, int d, const BoardGeometry& g) {
    const int n = g.step[d];
    return (n > 0 ? shiftUp(a, n) : shiftDown(a, -n)) & g.landing[d];
}

// Every square next to one of `a`.
inline Bitboard around(Bitboard a, const BoardGeometry& g) {
    Bitboard out{0, 0};
    for (int d = 0; d < 8; ++d) out |= step(a, d, g);
    return out;
}

// A position from the side to move's view.
struct Position {
    Bitboard own;
    Bitboard opp;
};

// The position of `game` for the side to move.
Position positionOf(const Game& game);

inline Bitboard emptySquares(const Position& p, const BoardGeometry& g) {
    return g.all & ~(p.own | p.opp);
}

// Every square where the side to move may play.
Bitboard legalMoves(const Position& p, const BoardGeometry& g);

// The disks a disk on the empty `square` would flip (none: not legal).
Bitboard flipsOf(const Position& p, int square, const BoardGeometry& g);

// The position after the side to move plays `square` flipping `flips`: the
// other side is then to move.
inline Position played(const Position& p, int square, Bitboard flips) {
    return {p.opp ^ flips, p.own | flips | squareBit(square)};
}

// The position with the side to move passing.
inline Position passed(const Position& p) {
    return {p.opp, p.own};
}

// The side to move's disks less the other side's.
inline int diskDifference(const Position& p) {
    return popCount(p.own) - popCount(p.opp);
}
