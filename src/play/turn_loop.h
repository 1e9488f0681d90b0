// Runs one game from its current position to its end or until a person quits.
#pragma once

#include "rules/game.h"

// Plays `game` in place. A finished game is announced, logged and counted; a
// quit game may be saved and records nothing.
void gameLoop(Game& game);

// On a terminal too short for a board of side `size` the drawing would
// scroll and its rows pile up, so this says so once, before the board is first
// drawn, and waits for a key: time to enlarge the window, or to play on.
void warnIfBoardDoesNotFit(int size);

// Moves the cursor by the steps, stopping at the board's edges.
void moveCursor(int& row, int& col, int rowStep, int colStep, int size);
