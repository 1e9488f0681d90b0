// What the program answers on its command line before the terminal is
// touched: the usual --help and --version, and a usage line for anything
// else. With no argument the game starts.
#pragma once

// The refusal of an argument the program does not take.
constexpr const char* USAGE_LINE = "usage: karvane [--help | --version]\n";

// Exit status for a command line the program does not take, as usual.
constexpr int USAGE_STATUS = 2;

// A status to end with, or this when the game is to start.
constexpr int START_GAME = -1;

// Answers `argc` and `argv` as main() receives them: the help text or
// "karvane " and `version` on standard output (status 0), the usage line on
// standard error (USAGE_STATUS), or START_GAME when there is no argument.
int answerCommandLine(int argc, const char* const* argv, const char* version);
