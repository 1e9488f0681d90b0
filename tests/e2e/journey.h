// Steps that many journeys through the game share: the menu's exact bytes,
// typing a line at a prompt, setting a game up, playing it and leaving it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pty_session.h"
#include "rules/game.h"
#include "support/expected_bytes.h"

// The program lives on the terminal's alternate screen while it runs.
constexpr const char* ENTER_ALTERNATE = "\x1b[?1049h";
constexpr const char* LEAVE_ALTERNATE = "\x1b[?1049l";

// What ends every full menu frame: "Exit" drawn unselected.
std::string menuDrawn();

// Reads up to `prompt`, types `text` and Enter, and checks that the game
// echoes the line back before anything else.
void typeLine(PtySession& session, std::string_view prompt, std::string_view text);

// The status line of a person's turn, as the terminal shows it.
std::string turnLine(std::string_view name, char disk);

// From the menu with "New Game" selected: the setup screens of a two-player
// game of `size` with hints on or off, through the hints key.
void setUpTwoPlayerGame(PtySession& session, std::string_view first, std::string_view second,
                        int size, bool hints);

// The same, then up to the first turn line.
void startTwoPlayerGame(PtySession& session, std::string_view first, std::string_view second,
                        int size, bool hints);

// From the menu with "New Game" selected: selects entry `index` and opens it.
void openEntry(PtySession& session, int index);

// From the menu with "New Game" selected: Enter, up to the mode screen.
void openNewGame(PtySession& session);

// From the menu: New Game, two players, up to the first name prompt.
void reachFirstNamePrompt(PtySession& session);

// Keys that steer the cursor from (0, 0) to (row, col) and place a disk there.
// `variant` varies the key forms (cursor keys, W/A/S/D, the ESC O form) and
// first pushes against the top-left edge, which must not move the cursor.
std::string placeAt(int row, int col, int variant);

// Q during a person's turn, "Y" to quitting and `save` to saving; the
// answers typed, nothing more awaited.
void answerQuit(PtySession& session, bool save);

// The same, back to the menu.
void quitGame(PtySession& session, bool save);

// A placement: row, then column.
using Move = std::pair<int, int>;

// Whether a line of play passes a side that has no legal square.
enum class Skips { NEVER, AT_LEAST_ONCE };

// Plays on from `game` as the turn loop does, trying the legal squares in
// row-major order, to the first line of play that ends the game and passes a
// side as `skips` asks (a skipped side's opponent then moves on); `moves`
// then holds its placements.
bool findLineOfPlay(const Game& game, Skips skips, std::vector<Move>& moves);

// From the menu: a whole two-player game on the 4 by 4 board, to its last
// move. No side is ever skipped before the end, so no pause slows the test
// down.
void playQuickGame(PtySession& session, const std::string& first, const std::string& second);

// A whole game as above. Returns the result screen from "Game Over!" to the
// prompt, and leaves the prompt waiting for its key.
std::string finishGame(PtySession& session, const std::string& first, const std::string& second);
