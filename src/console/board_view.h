// Draws a game's board in place at the top of the console.
#pragma once

#include "rules/game.h"

// The status row under a board of side N: one blank row below the drawing.
inline int statusRow(int boardSize) {
    return (boardSize + 2) * 2;
}

// The terminal rows a board of side `boardSize` needs: the drawing, its
// status rows and the line feed after the last one.
inline int boardRowsNeeded(int boardSize) {
    return 2 * boardSize + 8;
}

// No highlighted square.
constexpr int NO_CURSOR = -1;

// Draws the frame, labels, disks, the highlighted square (cursorRow,
// cursorCol) and, with hints on, a marker on every square where the side to
// move may play. Overwrites from the top-left corner; the bytes stay in the
// output for the wait that follows to send with the rest of the frame.
void drawBoard(const Game& game, int cursorRow, int cursorCol);
