/*
 * Loads the saved game, shows its board with a prompt and, after a key, hands it to gameLoop; a
 * failed load is told and ends there.
 */
#include "play/resume.h"

#include <iostream>

#include "console/board_view.h"
#include "console/console.h"
#include "play/turn_loop.h"
#include "records/saved_game.h"

namespace {

void drawLoadFailure() {
    std::cout << "No saved game found or save file is corrupted.\n";
}

// The loaded position with its two lines, on a cleared console.
void drawLoaded(const Game& game) {
    drawBoard(game, NO_CURSOR, NO_CURSOR);
    const int status = statusRow(game.size);
    clearLinesBelow(status, 2);
    moveToRow(status);
    std::cout << "Saved game loaded successfully.\n"
              << "Press any key to resume the game...";
}

}  // namespace

void loadGame() {
    Game game{};
    if (!loadSavedGame(game)) {
        clearScreen();
        drawLoadFailure();
        waitForKey(drawLoadFailure);
        return;
    }
    warnIfBoardDoesNotFit(game);
    clearScreen();
    drawLoaded(game);
    waitForKey([&] {
        // Comes before the drawing, since a notice shown here ends by clearing the console, which
        // would wipe a board already drawn.
        tellIfBoardNoLongerFits(game);
        drawLoaded(game);
    });
    gameLoop(game);
}
