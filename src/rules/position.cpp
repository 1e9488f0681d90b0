#include "rules/position.h"

#include <array>

#include "rules/rules.h"

namespace {

// The eight directions as (row step, column step), north first and clockwise.
constexpr int DIRECTIONS[8][2] = {{-1, 0}, {-1, 1}, {0, 1},  {1, 1},
                                  {1, 0},  {1, -1}, {0, -1}, {-1, -1}};

int highestBit(uint64_t w) {
#if defined(__GNUC__) || defined(__clang__)
    return 63 - __builtin_clzll(w);
#else
    int n = 63;
    while ((w >> n) == 0) --n;
    return n;
#endif
}

int lowestBit(uint64_t w) {
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_ctzll(w);
#else
    int n = 0;
    while ((w & 1) == 0) {
        w >>= 1;
        ++n;
    }
    return n;
#endif
}

// The squares in column `col` of a board of side n.
Bitboard column(int n, int col) {
    Bitboard b{0, 0};
    for (int r = 0; r < n; ++r) b |= squareBit(r * n + col);
    return b;
}

// The steps of the eight directions, and where each may land.
void addSteps(BoardGeometry& g) {
    const int n = g.size;
    for (int d = 0; d < 8; ++d) {
        g.step[d] = DIRECTIONS[d][0] * n + DIRECTIONS[d][1];
        // A step east must not land in the first column (it came round from
        // the row before), one west not in the last.
        g.landing[d] = g.all;
        if (DIRECTIONS[d][1] == 1) g.landing[d] &= ~column(n, 0);
        if (DIRECTIONS[d][1] == -1) g.landing[d] &= ~column(n, n - 1);
    }
}

// The corners, their neighbours, the border's lines and the edges between.
void addCornersAndEdges(BoardGeometry& g) {
    const int n = g.size;
    const int last = n - 1;
    const int cornerCells[4][2] = {{0, 0}, {0, last}, {last, 0}, {last, last}};
    Bitboard nearCorners{0, 0};
    for (int i = 0; i < 4; ++i) {
        const int r = cornerCells[i][0];
        const int c = cornerCells[i][1];
        const int inwardRow = r == 0 ? 1 : -1;
        const int inwardCol = c == 0 ? 1 : -1;
        g.corner[i] = r * n + c;
        g.corners |= squareBit(g.corner[i]);
        g.xSquare[i] = squareBit((r + inwardRow) * n + c + inwardCol);
        g.cSquares[i] = squareBit(r * n + c + inwardCol) | squareBit((r + inwardRow) * n + c);
        g.alongEdges[i][0] = inwardCol;
        g.alongEdges[i][1] = inwardRow * n;
        nearCorners |= g.cSquares[i];
    }
    Bitboard border{0, 0};
    for (int i = 0; i < n; ++i) {
        g.sides[0] |= squareBit(i);
        g.sides[1] |= squareBit(last * n + i);
        g.sides[2] |= squareBit(i * n);
        g.sides[3] |= squareBit(i * n + last);
    }
    for (const Bitboard& side : g.sides) border |= side;
    g.edges = border & ~(g.corners | nearCorners);
}

// The rays of a board of at most 64 squares.
void addRays(BoardGeometry& g) {
    const int n = g.size;
    for (int s = 0; s < g.squares && g.squares <= 64; ++s) {
        for (int d = 0; d < 8; ++d) {
            int r = s / n + DIRECTIONS[d][0];
            int c = s % n + DIRECTIONS[d][1];
            for (; isOnBoard(r, c, n); r += DIRECTIONS[d][0], c += DIRECTIONS[d][1]) {
                g.ray[s][d] |= uint64_t{1} << (r * n + c);
            }
        }
    }
}

BoardGeometry makeGeometry(int n) {
    BoardGeometry g{};
    g.size = n;
    g.squares = n * n;
    for (int s = 0; s < g.squares; ++s) g.all |= squareBit(s);
    addSteps(g);
    addCornersAndEdges(g);
    addRays(g);
    const int half = n / 2;
    for (int s = 0; s < g.squares; ++s) {
        g.quadrant[(s / n >= half ? 2 : 0) + (s % n >= half ? 1 : 0)] |= squareBit(s);
    }
    return g;
}

}  // namespace

int lowestSquare(Bitboard a) {
    return a.low != 0 ? lowestBit(a.low) : 64 + lowestBit(a.high);
}

const BoardGeometry& geometryFor(int size) {
    static const std::array<BoardGeometry, 4> geometries = {makeGeometry(4), makeGeometry(6),
                                                            makeGeometry(8), makeGeometry(10)};
    return geometries[static_cast<std::size_t>((size - 4) / 2)];
}

Position positionOf(const Game& game) {
    const char me = diskToMove(game);
    Position p{{0, 0}, {0, 0}};
    for (int r = 0; r < game.size; ++r) {
        for (int c = 0; c < game.size; ++c) {
            const char cell = game.board[r][c];
            if (cell == me) p.own |= squareBit(r * game.size + c);
            if (cell != me && (cell == BLACK_DISK || cell == WHITE_DISK)) {
                p.opp |= squareBit(r * game.size + c);
            }
        }
    }
    return p;
}

namespace {

// The runs of the other side's disks that start next to one of ours in one
// direction, `n` squares a step, up or down, grown a step at a time; an
// empty square just past a run is a move. A run that flips holds at most
// N-2 disks.
template <bool UP>
uint64_t movesAlong(uint64_t own, uint64_t opp, uint64_t empty, int n, uint64_t landing, int size) {
    const uint64_t through = opp & landing;
    uint64_t run = (UP ? own << n : own >> n) & through;
    if (run == 0) return 0;
    for (int i = 1; i < size - 2; ++i) run |= (UP ? run << n : run >> n) & through;
    return (UP ? run << n : run >> n) & empty & landing;
}

uint64_t legalMovesWord(uint64_t own, uint64_t opp, const BoardGeometry& g) {
    const uint64_t empty = g.all.low & ~(own | opp);
    uint64_t moves = 0;
    for (int d = 0; d < 8; ++d) {
        const int n = g.step[d];
        const uint64_t landing = g.landing[d].low;
        moves |= n > 0 ? movesAlong<true>(own, opp, empty, n, landing, g.size)
                       : movesAlong<false>(own, opp, empty, -n, landing, g.size);
    }
    return moves;
}

// Along each ray, the first square that is not the other side's: when it is
// ours, the squares before it flip. A direction of positive step points to
// higher squares, so its first such square is the lowest; the others, the
// highest.
uint64_t flipsOfWord(uint64_t own, uint64_t opp, int square, const BoardGeometry& g) {
    uint64_t flips = 0;
    for (int d = 0; d < 8; ++d) {
        const uint64_t ray = g.ray[square][d];
        const uint64_t stops = ray & ~opp;
        if ((ray & opp) == 0 || stops == 0) continue;
        if (g.step[d] > 0) {
            const uint64_t first = stops & (~stops + 1);
            if (first & own) flips |= ray & (first - 1);
        } else {
            const uint64_t first = uint64_t{1} << highestBit(stops);
            if (first & own) flips |= ray & ~((first << 1) - 1);
        }
    }
    return flips;
}

}  // namespace

// The same on two words; boards of up to 64 squares, the most searched,
// take the one-word way, about twice as fast.
Bitboard legalMoves(const Position& p, const BoardGeometry& g) {
    if (g.squares <= 64) return {legalMovesWord(p.own.low, p.opp.low, g), 0};
    const Bitboard empty = emptySquares(p, g);
    Bitboard moves{0, 0};
    for (int d = 0; d < 8; ++d) {
        Bitboard run = step(p.own, d, g) & p.opp;
        if (!any(run)) continue;
        for (int i = 1; i < g.size - 2; ++i) run |= step(run, d, g) & p.opp;
        moves |= step(run, d, g) & empty;
    }
    return moves;
}

Bitboard flipsOf(const Position& p, int square, const BoardGeometry& g) {
    if (g.squares <= 64) return {flipsOfWord(p.own.low, p.opp.low, square, g), 0};
    Bitboard flips{0, 0};
    const Bitboard start = squareBit(square);
    for (int d = 0; d < 8; ++d) {
        Bitboard run{0, 0};
        Bitboard at = step(start, d, g);
        while (any(at & p.opp)) {
            run |= at;
            at = step(at, d, g);
        }
        if (any(at & p.own)) flips |= run;
    }
    return flips;
}
