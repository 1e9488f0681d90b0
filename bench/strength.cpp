#include "strength.h"

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "mid_game.h"
#include "rules/bot.h"
#include "rules/rules.h"
#include "support/reference_players.h"

namespace {

bool isFinished(const Game& game) {
    const char me = diskToMove(game);
    return !hasAnyValidMove(game, me) && !hasAnyValidMove(game, opponentDisk(me));
}

// One ply: the side to move plays `row, col`, or passes when it has no square.
Game play(const Game& game, int row, int col) {
    Game next = game;
    const char me = diskToMove(game);
    if (hasAnyValidMove(game, me)) applyMove(next, row, col, me);
    return withTurnPassed(next);
}

int emptyCount(const Game& game) {
    return game.size * game.size - countDisks(game, BLACK_DISK) - countDisks(game, WHITE_DISK);
}

// One game to its end; the Expert plays the side `expertSide` (0 Black,
// 1 White). Returns the Expert's disks less the opponent's, or false in
// `legal` when a side chose a square it could not play.
int playGame(Game game, Opponent opponent, int expertSide, const SearchLimits& limits,
             std::mt19937& random, bool& legal) {
    legal = true;
    while (!isFinished(game)) {
        const char me = diskToMove(game);
        int row = 0;
        int col = 0;
        if (!hasAnyValidMove(game, me)) {
            game = withTurnPassed(game);
            continue;
        }
        if (game.currentPlayer == expertSide) {
            expertMove(game, limits, row, col);
        } else {
            opponentMove(opponent, game, random, row, col);
        }
        if (!isValidMove(game, row, col, me)) {
            legal = false;
            return 0;
        }
        game = play(game, row, col);
    }
    const char expert = expertSide == 0 ? BLACK_DISK : WHITE_DISK;
    return countDisks(game, expert) - countDisks(game, opponentDisk(expert));
}

// Whether (row, col) touches a corner of the board that is still empty.
bool besideAnEmptyCorner(const Game& game, int row, int col) {
    const int last = game.size - 1;
    for (const int cr : {0, last}) {
        for (const int cc : {0, last}) {
            const bool touches = row != cr || col != cc;
            if (touches && std::abs(row - cr) <= 1 && std::abs(col - cc) <= 1 &&
                game.board[cr][cc] == EMPTY_SQUARE) {
                return true;
            }
        }
    }
    return false;
}

// A random legal square for an opening, none beside an empty corner while
// there is another: such a square can lose the game by force before it has
// begun (on 6 by 6, an X square taken at the second move left its side one
// reply, another, and the corner lost), and a match from it measures nothing.
void openingMove(const Game& game, std::mt19937& random, int& row, int& col) {
    std::vector<std::pair<int, int>> quiet;
    for (int r = 0; r < game.size; ++r) {
        for (int c = 0; c < game.size; ++c) {
            if (isValidMove(game, r, c, diskToMove(game)) && !besideAnEmptyCorner(game, r, c)) {
                quiet.emplace_back(r, c);
            }
        }
    }
    if (quiet.empty()) {
        randomMove(game, random, row, col);
        return;
    }
    const auto& pick =
        quiet[std::uniform_int_distribution<std::size_t>(0, quiet.size() - 1)(random)];
    row = pick.first;
    col = pick.second;
}

}  // namespace

const char* opponentName(Opponent opponent) {
    switch (opponent) {
        case Opponent::RANDOM: return "random";
        case Opponent::CORNER_RULE: return "corner rule";
        case Opponent::FOUR_PLY: return "four-ply";
        case Opponent::HARD: return "Hard";
    }
    return "?";
}

std::vector<Game> variedOpenings(int size, int count, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<Game> openings;
    std::set<std::string> seen;
    // Short lines repeat often; a bounded number of draws keeps a request
    // for more openings than exist from looping.
    for (int draw = 0; static_cast<int>(openings.size()) < count && draw < 100 * count; ++draw) {
        Game game = openingPosition(size);
        const int plies = std::uniform_int_distribution<int>(2, 4)(random);
        for (int i = 0; i < plies; ++i) {
            int row = 0;
            int col = 0;
            openingMove(game, random, row, col);
            game = play(game, row, col);
        }
        if (seen.insert(positionKey(game)).second) openings.push_back(game);
    }
    return openings;
}

void opponentMove(Opponent opponent, const Game& game, std::mt19937& random, int& row, int& col) {
    switch (opponent) {
        case Opponent::RANDOM: randomMove(game, random, row, col); return;
        case Opponent::CORNER_RULE: cornerRuleMove(game, row, col); return;
        case Opponent::FOUR_PLY: fourPlyMove(game, row, col); return;
        case Opponent::HARD: {
            Game atHard = game;
            atHard.botDifficulty = BOT_HARD;
            botMove(atHard, row, col);
            return;
        }
    }
}

Tally playMatch(const std::vector<Game>& openings, Opponent opponent, int expertSide,
                const SearchLimits& limits) {
    Tally tally;
    std::mt19937 random(2024 + expertSide);
    for (std::size_t i = 0; i < openings.size(); ++i) {
        std::srand(static_cast<unsigned>(2 * i + expertSide + 1));
        bool legal = true;
        const int margin = playGame(openings[i], opponent, expertSide, limits, random, legal);
        if (!legal || margin <= 0) tally.notWon.push_back(static_cast<int>(i));
        if (!legal) {
            ++tally.illegal;
        } else if (margin > 0) {
            ++tally.wins;
        } else if (margin == 0) {
            ++tally.draws;
        } else {
            ++tally.losses;
        }
    }
    return tally;
}

bool playOnTo(Game& game, int empties, Opponent player, std::mt19937& random) {
    while (emptyCount(game) > empties) {
        if (isFinished(game)) return false;
        int row = 0;
        int col = 0;
        if (hasAnyValidMove(game, diskToMove(game))) opponentMove(player, game, random, row, col);
        game = play(game, row, col);
    }
    return hasAnyValidMove(game, diskToMove(game));
}
