// Runs one game from its current position to its end or until a person quits.
#pragma once

#include "rules/game.h"

// Plays `game` in place. A finished game is announced, logged and counted; a
// quit game may be saved and records nothing.
void gameLoop(Game& game);

// Moves the cursor by the steps, stopping at the board's edges.
void moveCursor(int& row, int& col, int rowStep, int colStep, int size);
