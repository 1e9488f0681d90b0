#include "play/new_game.h"

#include <iostream>

#include "console/board_view.h"
#include "console/console.h"
#include "console/printable.h"
#include "play/turn_loop.h"
#include "rules/names.h"
#include "rules/rules.h"

namespace {

// ---- The screens as drawn, for the first time and after a resize ----------

void drawSinglePlayerPrompt(const void*) {
    std::cout << "[Single Player]\n\n"
              << "Enter your name: ";
}

void drawFirstNamePrompt(const void*) {
    std::cout << "[Two Player]\n\n"
              << "Enter Player 1 name: ";
}

// Under the first name as it was typed.
void drawSecondNamePrompt(const void* context) {
    drawFirstNamePrompt(nullptr);
    std::cout << printable(static_cast<const Player*>(context)->name) << "\n"
              << "\nEnter Player 2 name: ";
}

void drawSizePrompt(const void*) {
    std::cout << "Enter board size (even numbers from 4 to 10): ";
}

void drawSizeRefused(const void*) {
    drawSizePrompt(nullptr);
    std::cout << "\nInvalid board size.\n";
}

void drawDifficultyChoice() {
    clearScreen();
    std::cout << "Choose difficulty level:\n"
              << "1. Easy\n"
              << "2. Normal\n"
              << "3. Hard\n";
}

// Reads a word at a prompt that `draw` puts on the screen again after a resize.
std::string readWordAt(DrawScreen draw, const void* context) {
    RedrawWith redraw(draw, context);
    return readWord();
}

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
            drawSinglePlayerPrompt(nullptr);
            copyName(first.name, readWordAt(drawSinglePlayerPrompt, nullptr));
            first.isBot = false;
            botDifficulty = chooseBotDifficulty();
            copyName(second.name, "BOT");
            second.isBot = true;
            return true;
        }
        if (key == '2') {
            clearScreen();
            drawFirstNamePrompt(nullptr);
            copyName(first.name, readWordAt(drawFirstNamePrompt, nullptr));
            std::cout << "\nEnter Player 2 name: ";
            copyName(second.name, readWordAt(drawSecondNamePrompt, &first));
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
        drawSizePrompt(nullptr);
        int size = 0;
        {
            RedrawWith redraw(drawSizePrompt, nullptr);
            size = readInt(0);
        }
        if (isValidBoardSize(size)) return size;
        std::cout << "Invalid board size.\n";
        waitForKey(drawSizeRefused, nullptr);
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
    drawDifficultyChoice();
    for (;;) {
        const int key = readKey();
        if (key == '1') return BOT_EASY;
        if (key == '2') return BOT_NORMAL;
        if (key == '3') return BOT_HARD;
        if (key == KEY_REDRAW) drawDifficultyChoice();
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
