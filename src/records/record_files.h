// The names of the three files the game keeps in the working folder. They
// stand here on their own so that the lock, which sweeps the temporaries of
// two of them and falls back on the third, needs none of their code.
#pragma once

constexpr const char* SAVED_GAME_FILE = "saved_game.txt";
constexpr const char* HISTORY_FILE = "game_history.txt";
constexpr const char* STATS_FILE = "stats.txt";
