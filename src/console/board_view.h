// Draws a game's board in place at the top of the console.
#pragma once

#include "rules/game.h"

// No highlighted square.
constexpr int NO_CURSOR = -1;

// Draws the frame, labels, disks, the highlighted square (cursorRow,
// cursorCol) and, with hints on, a marker on every square where the side to
// move may play. Overwrites from the top-left corner and flushes once.
void drawBoard(const Game& game, int cursorRow, int cursorCol);
