#include "play/new_game.h"

#include <iostream>

#include "console/board_view.h"
#include "console/console.h"
#include "play/turn_loop.h"
#include "rules/names.h"
#include "rules/rules.h"

namespace {

// Returns false when the person chose "Back".
bool chooseParticipants(Player& first, Player& second, int& botDifficulty) {
    for (;;) {
        clearScreen();
        std::cout << "*************************\n"
                  << "*       NEW GAME        *\n"
                  << "*************************\n"
                  << "1. Single Player\n"
                  << "2. Two Player\n"
                  << "3. Back\n";
        const int key = readKey();
        if (key == '1') {
            clearScreen();
            std::cout << "[Single Player]\n\n"
                      << "Enter your name: ";
            copyName(first.name, readWord());
            first.isBot = false;
            botDifficulty = chooseBotDifficulty();
            copyName(second.name, "BOT");
            second.isBot = true;
            return true;
        }
        if (key == '2') {
            clearScreen();
            std::cout << "[Two Player]\n\n"
                      << "Enter Player 1 name: ";
            copyName(first.name, readWord());
            std::cout << "\nEnter Player 2 name: ";
            copyName(second.name, readWord());
            first.isBot = false;
            second.isBot = false;
            return true;
        }
        if (key == '3') return false;
    }
}

int chooseBoardSize() {
    for (;;) {
        clearScreen();
        std::cout << "Enter board size (even numbers from 4 to 10): ";
        const int size = readInt(0);
        if (isValidBoardSize(size)) return size;
        std::cout << "Invalid board size.\n";
        waitForKey();
    }
}

bool chooseHints() {
    for (;;) {
        clearScreen();
        std::cout << "Do you want to Enable the move hints? (Y/N)\n";
        const int key = readKey();
        if (key == 'y' || key == 'Y') return true;
        if (key == 'n' || key == 'N') return false;
    }
}

}  // namespace

int chooseBotDifficulty() {
    clearScreen();
    std::cout << "Choose difficulty level:\n"
              << "1. Easy\n"
              << "2. Normal\n"
              << "3. Hard\n";
    for (;;) {
        const int key = readKey();
        if (key == '1') return BOT_EASY;
        if (key == '2') return BOT_NORMAL;
        if (key == '3') return BOT_HARD;
    }
}

void newGame() {
    Game game{};
    Player first{};
    Player second{};
    if (!chooseParticipants(first, second, game.botDifficulty)) return;
    GameConfig config{};
    config.boardSize = chooseBoardSize();
    config.hintsEnabled = chooseHints();
    warnIfBoardDoesNotFit(config.boardSize);
    clearScreen();
    initializeGame(game, config, first, second);
    drawBoard(game, NO_CURSOR, NO_CURSOR);
    gameLoop(game);
}
