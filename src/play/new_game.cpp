/*
 * Walks the person through the setup screens, then starts the game with their answers. newGame
 * asks in a fixed order: the participants, with the bot's level inside that step, then the board
 * size, then the hints; only the mode screen offers a way back. Each wait is handed a draw
 * function that puts the same screen up again, so what a screen prints at first and what its draw
 * function prints must stay in step.
 */
#include "play/new_game.h"

#include <iostream>

#include "console/board_view.h"
#include "console/console.h"
#include "console/printable.h"
#include "play/turn_loop.h"
#include "rules/names.h"
#include "rules/rules.h"

namespace {

// Written as the screen goes on, and again when it is drawn whole.
constexpr const char* SECOND_NAME_PROMPT = "\nEnter Player 2 name: ";
constexpr const char* SIZE_REFUSED = "Invalid board size.\n";

// ---- The screens as drawn, for the first time and after a resize ----------

void drawModeChoice() {
    std::cout << "*************************\n"
              << "*       NEW GAME        *\n"
              << "*************************\n"
              << "1. Single Player\n"
              << "2. Two Player\n"
              << "3. Back\n";
}

void drawSinglePlayerPrompt() {
    std::cout << "[Single Player]\n\n"
              << "Enter your name: ";
}

void drawFirstNamePrompt() {
    std::cout << "[Two Player]\n\n"
              << "Enter Player 1 name: ";
}

// Under the first name as it was typed.
void drawSecondNamePrompt(const Player& first) {
    drawFirstNamePrompt();
    // The first "\n" stands in for the Enter typed after the name; with the one that opens
    // SECOND_NAME_PROMPT it leaves the same blank line as before the redraw.
    std::cout << printable(first.name) << "\n" << SECOND_NAME_PROMPT;
}

void drawSizePrompt() {
    std::cout << "Enter board size (even numbers from 4 to 10): ";
}

// The refused number is not shown again; the "\n" ends the prompt's line as the typed Enter did.
void drawSizeRefused() {
    drawSizePrompt();
    std::cout << "\n" << SIZE_REFUSED;
}

void drawDifficultyChoice() {
    std::cout << "Choose difficulty level:\n"
              << "1. Easy\n"
              << "2. Normal\n"
              << "3. Hard\n"
              << "4. Expert\n";
}

void drawHintsQuestion() {
    std::cout << "Do you want to Enable the move hints? (Y/N)\n";
}

// Returns false when the person chose "Back".
bool chooseParticipants(Player& first, Player& second, int& botDifficulty) {
    for (;;) {
        clearScreen();
        drawModeChoice();
        const int key = readKey(drawModeChoice);
        if (key == '1') {
            clearScreen();
            drawSinglePlayerPrompt();
            copyName(first.name, readWord(drawSinglePlayerPrompt));
            first.isBot = false;
            botDifficulty = chooseBotDifficulty();
            copyName(second.name, "BOT");
            second.isBot = true;
            return true;
        }
        if (key == '2') {
            clearScreen();
            drawFirstNamePrompt();
            copyName(first.name, readWord(drawFirstNamePrompt));
            std::cout << SECOND_NAME_PROMPT;
            // This prompt goes under the first one without a clear, so its redraw needs
            // first.name, which must be filled by now.
            copyName(second.name, readWord([&] { drawSecondNamePrompt(first); }));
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
        drawSizePrompt();
        const int size = readInt(0, drawSizePrompt);
        if (isValidBoardSize(size)) return size;
        std::cout << SIZE_REFUSED;
        // Without this wait the next round would clear the refusal before it could be read.
        waitForKey(drawSizeRefused);
    }
}

bool chooseHints() {
    for (;;) {
        clearScreen();
        drawHintsQuestion();
        const int key = readKey(drawHintsQuestion);
        if (key == 'y' || key == 'Y') return true;
        if (key == 'n' || key == 'N') return false;
    }
}

}  // namespace

// Draws once: a key other than 1 to 4 only waits again, where the other choices clear and draw on
// each round.
int chooseBotDifficulty() {
    clearScreen();
    drawDifficultyChoice();
    for (;;) {
        const int key = readKey(drawDifficultyChoice);
        if (key == '1') return BOT_EASY;
        if (key == '2') return BOT_NORMAL;
        if (key == '3') return BOT_HARD;
        if (key == '4') return BOT_EXPERT;
    }
}

void newGame() {
    Game game{};
    Player first{};
    Player second{};
    // In single player the level is written straight into `game`, and neither `config` nor the
    // players are given it, so initializeGame must leave it standing.
    if (!chooseParticipants(first, second, game.botDifficulty)) return;
    GameConfig config{};
    config.boardSize = chooseBoardSize();
    config.hintsEnabled = chooseHints();
    initializeGame(game, config, first, second);
    // Measures the board by its size and the players' names, so it has to follow initializeGame;
    // the clear after it wipes a notice that was shown.
    warnIfBoardDoesNotFit(game);
    clearScreen();
    drawBoard(game, NO_CURSOR, NO_CURSOR);
    gameLoop(game);
}
