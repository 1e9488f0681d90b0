// The placement rules. Pure: they touch nothing but the Game passed in.
#pragma once

#include "rules/game.h"

// Sets up the opening position of config.boardSize, which must be a valid
// board size, with Black to move. botDifficulty is left to the caller.
void initializeGame(Game& game, const GameConfig& config, const Player& first,
                    const Player& second);

// The board sides a game may have: even, from 4 to 10.
bool isValidBoardSize(int size);

bool isOnBoard(int row, int col, int size);

// 'W' for 'B', and 'B' for anything else (an empty square included).
char opponentDisk(char disk);

// True when `disk` on the empty square (row, col) brackets at least one line.
bool isValidMove(const Game& game, int row, int col, char disk);

bool hasAnyValidMove(const Game& game, char disk);

// Places `disk` on (row, col), a square on the board, and flips every
// bracketed line. The caller has checked legality.
void applyMove(Game& game, int row, int col, char disk);

int countDisks(const Game& game, char disk);
