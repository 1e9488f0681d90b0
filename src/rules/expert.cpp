#include "rules/expert.h"

#include <cstdlib>

#include "rules/position.h"
#include "rules/rules.h"
#include "rules/search.h"

namespace {

// While the board holds at most this many disks, moves whose scores lie
// within OPENING_MARGIN of the best are taken as worth the same, so the
// Expert's openings vary and no line can be learnt by heart against it.
// The margin is a thirtieth of a corner.
constexpr int VARIED_OPENING_DISKS = 14;
constexpr int OPENING_MARGIN = 10;

}  // namespace

void expertMove(const Game& game, const SearchLimits& limits, int& row, int& col) {
    row = 0;
    col = 0;
    if (!isValidBoardSize(game.size)) return;
    const BoardGeometry& g = geometryFor(game.size);
    const Position p = positionOf(game);
    if (!any(legalMoves(p, g))) return;
    const int margin = popCount(p.own | p.opp) <= VARIED_OPENING_DISKS ? OPENING_MARGIN : 0;
    const SearchResult result = searchPosition(p, g, limits, margin);
    // The same random source as Easy's coin tosses, drawn only when there is
    // a choice to make.
    const int pick = result.candidateCount > 1 ? std::rand() % result.candidateCount : 0;
    const int square = result.candidates[pick].square;
    row = square / game.size;
    col = square % game.size;
}
