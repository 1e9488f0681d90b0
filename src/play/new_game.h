// The screens behind "New Game": mode, names, level, board size and hints,
// then the game itself.
#pragma once

// Runs the setup screens and the game; returns to the menu.
void newGame();

// Asks for the computer's level: 1 Easy, 2 Normal or 3 Hard.
int chooseBotDifficulty();
