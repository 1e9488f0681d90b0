/*
 * Drives a game session through its terminal by waiting for known output, then sending keys, so
 * each helper must start on the screen where the previous one stopped. Small steps build into
 * larger ones: opening a new game, typing the names and size, answering the hints question, then
 * playing and quitting. Moves for a whole game are not written down; a search over the game's own
 * rules finds them first, and they are then sent as key presses.
 */
#include "journey.h"

#include <gtest/gtest.h>

#include "rules/rules.h"
#include "support/board_fixture.h"

std::string menuDrawn() {
    return menuEntry(5, false);
}

void typeLine(PtySession& session, std::string_view prompt, std::string_view text) {
    session.readUntil(prompt);
    session.send(std::string(text) + ENTER);
    // Waiting for the prompt first makes the next read start right after it, so any stray byte
    // before the echo ends up in the compared text and fails the check.
    const std::string echo = onWire(std::string(text) + "\n");
    const std::string echoed = session.readUntil(echo);
    // A wait that failed has said so.
    if (!session.broken) {
        EXPECT_EQ(echoed, echo) << "the typed line is not echoed as typed";
    }
}

void openNewGame(PtySession& session) {
    session.send(ENTER);
    session.readUntil(onWire("3. Back\n"));
}

void reachFirstNamePrompt(PtySession& session) {
    openNewGame(session);
    session.send("2");
    session.readUntil("Enter Player 1 name: ");
}

std::string turnLine(std::string_view name, char disk) {
    return std::string(name) + "'s turn: " + (disk == 'B' ? "Black ●" : "White ○") + "\r\n";
}

void setUpTwoPlayerGame(PtySession& session, std::string_view first, std::string_view second,
                        int size, bool hints) {
    openNewGame(session);
    session.send("2");
    typeLine(session, "Enter Player 1 name: ", first);
    typeLine(session, "Enter Player 2 name: ", second);
    typeLine(session, "Enter board size (even numbers from 4 to 10): ", std::to_string(size));
    session.readUntil(onWire("Do you want to Enable the move hints? (Y/N)\n"));
    session.send(hints ? "y" : "n");
}

void startTwoPlayerGame(PtySession& session, std::string_view first, std::string_view second,
                        int size, bool hints) {
    setUpTwoPlayerGame(session, first, second, size, hints);
    session.readUntil(turnLine(first, 'B'));
}

void openEntry(PtySession& session, int index) {
    for (int i = 0; i < index; ++i) session.send(DOWN);
    // Entry 0 is already selected, so no redraw would come and waiting for one would fail.
    if (index > 0) session.readUntil(menuEntry(index, true));
    session.send(ENTER);
}

// For example, row 1, column 2, variant 1 gives "w", LEFT, "s", "d", the ESC O form of right, then
// Enter.
std::string placeAt(int row, int col, int variant) {
    std::string keys = variant % 2 == 0 ? std::string(UP) + "a" : std::string("w") + LEFT;
    for (int i = 0; i < row; ++i) keys += (variant + i) % 2 == 0 ? DOWN : "s";
    constexpr const char* RIGHTS[] = {"\x1b[C", "d", "\x1bOC"};
    for (int i = 0; i < col; ++i) keys += RIGHTS[(variant + i) % 3];
    return keys + ENTER;
}

void answerQuit(PtySession& session, bool save) {
    session.send("q");
    typeLine(session, "Do you wanna quit the game? (Y/N): ", "Y");
    typeLine(session, "Do you wanna save the game? (Y/N): ", save ? "Y" : "N");
}

void quitGame(PtySession& session, bool save) {
    answerQuit(session, save);
    session.readUntil(menuDrawn());
}

namespace {

// Depth-first search with backtracking. The game is taken by value, so passing a turn here leaves
// the caller's position alone; on failure, moves is back to what it was on entry.
bool searchOn(Game game, Skips skips, bool skipped, std::vector<Move>& moves) {
    if (!hasAnyValidMove(game, diskToMove(game))) {
        game.currentPlayer = 1 - game.currentPlayer;
        // Neither side can move: the game is over.
        if (!hasAnyValidMove(game, diskToMove(game)))
            return skipped == (skips == Skips::AT_LEAST_ONCE);
        // Checked after the game-over test, so the pass that ends a game never counts as a skip.
        if (skips == Skips::NEVER) return false;
        skipped = true;
    }
    const char disk = diskToMove(game);
    for (int r = 0; r < game.size; ++r) {
        for (int c = 0; c < game.size; ++c) {
            if (!isValidMove(game, r, c, disk)) continue;
            Game next = game;
            applyMove(next, r, c, disk);
            next.currentPlayer = 1 - next.currentPlayer;
            moves.emplace_back(r, c);
            // Success returns before the pop, which keeps the whole line in moves.
            if (searchOn(next, skips, skipped, moves)) return true;
            moves.pop_back();
        }
    }
    return false;
}

}  // namespace

bool findLineOfPlay(const Game& game, Skips skips, std::vector<Move>& moves) {
    return searchOn(game, skips, false, moves);
}

void playQuickGame(PtySession& session, const std::string& first, const std::string& second) {
    std::vector<Move> moves;
    EXPECT_TRUE(findLineOfPlay(opening(4), Skips::NEVER, moves));
    startTwoPlayerGame(session, first, second, 4, false);
    for (std::size_t i = 0; i < moves.size(); ++i) {
        // The first turn line was already read during setup. Strict alternation by index holds
        // only because the line was searched with no skips.
        if (i > 0) session.readUntil(turnLine(i % 2 == 0 ? first : second, i % 2 == 0 ? 'B' : 'W'));
        session.send(placeAt(moves[i].first, moves[i].second, static_cast<int>(i)));
    }
}

std::string finishGame(PtySession& session, const std::string& first, const std::string& second) {
    playQuickGame(session, first, second);
    session.readUntil("Game Over!");
    // The earlier wait consumed the heading, so it is put back in front.
    return "Game Over!" + session.readUntil(onWire("Press any key to return to menu...\n"));
}
