// Runs one game from its current position to its end or until a person quits.
#pragma once

#include "rules/game.h"

// Plays `game` in place. A finished game is announced, logged and counted; a
// quit game may be saved and records nothing.
void gameLoop(Game& game);

// On a terminal too short for the board the drawing would scroll and its
// rows pile up, and on one too narrow its lines would wrap, so this says so
// before the board is first drawn, and waits: time to enlarge the window, or
// to play on.
void warnIfBoardDoesNotFit(const Game& game);

// In a frame or a redraw that waits for a key while the board stands: when a
// resize has left the window too small for it, the same notice and its wait
// first, then a cleared console for the frame.
void tellIfBoardNoLongerFits(const Game& game);

// The columns the board of `game` needs: the widest of its frame and the
// status lines under it with this game's names.
int boardColumnsNeeded(const Game& game);

// Moves the cursor by the steps, stopping at the board's edges.
void moveCursor(int& row, int& col, int rowStep, int colStep, int size);
