// The game record: one plain value holding everything about a game in progress.
#pragma once

#include <cstdint>

constexpr int MAX_BOARD_SIZE = 10;  // board storage is always 10 by 10
constexpr int NAME_SIZE = 32;       // name field bytes, NUL included

// Cell letters, shared by the board, the saved-game file and every rule.
constexpr char BLACK_DISK = 'B';
constexpr char WHITE_DISK = 'W';
constexpr char EMPTY_SQUARE = ' ';

// The computer's levels, as Game.botDifficulty holds them. Any other value
// scores every square alike, so the first legal square is played.
constexpr int32_t BOT_EASY = 1;
constexpr int32_t BOT_NORMAL = 2;
constexpr int32_t BOT_HARD = 3;
constexpr int32_t BOT_EXPERT = 4;

// One participant. Index 0 plays Black ("Player 1"), index 1 White ("Player 2").
struct Player {
    char name[NAME_SIZE];
    bool isBot;
};

// What the new-game screens collect.
struct GameConfig {
    int32_t boardSize;
    bool hintsEnabled;
};

// The whole state of one game. No heap parts, so a copy is a whole position.
struct Game {
    int32_t size;                                // board side N: 4, 6, 8 or 10
    char board[MAX_BOARD_SIZE][MAX_BOARD_SIZE];  // [row][column]; only 0..N-1 used
    Player player[2];
    int32_t currentPlayer;  // 0 or 1, index of the side to move
    bool hintsEnabled;
    int32_t botDifficulty;  // BOT_EASY, BOT_NORMAL, BOT_HARD or BOT_EXPERT
};

// The disk of the side to move.
inline char diskToMove(const Game& game) {
    return game.currentPlayer != 0 ? WHITE_DISK : BLACK_DISK;
}
