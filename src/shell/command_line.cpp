/*
 * Settles what the command line asks for before main() touches the console. A lone known option
 * prints to standard output and the final flush decides between status 0 and 1; other arguments
 * put the usage line on standard error and give USAGE_STATUS. main() returns the result as the
 * exit status unless it is START_GAME, which sends it on to the menu.
 */
#include "shell/command_line.h"

#include <cstdio>
#include <string_view>

#include "records/record_files.h"

namespace {

// Short enough for one screen; the manual page karvane(6) says the rest.
void printHelp() {
    // The arguments fill the %s fields in order: the usage line, which brings its own newline,
    // then the file names, padded to 17 columns so that their descriptions line up.
    std::printf(
        "Karvane: the disk-flipping strategy game for one or two people at a console,\n"
        "on a board of side 4, 6, 8 or 10, against a person or the computer.\n"
        "\n"
        "%s"
        "  -h, --help     show this help and exit\n"
        "  -V, --version  show the version and exit\n"
        "\n"
        "Keys: the cursor keys or W/A/S/D move, Enter chooses and places a disk,\n"
        "Q leaves a game (which may be saved), Left/Right page the help and the\n"
        "history. Names, the board size and Y/N answers are typed as a line and\n"
        "ended with Enter; Backspace and Ctrl-U correct it.\n"
        "\n"
        "Files, in the folder the game starts in:\n"
        "  %-17s the unfinished game saved last\n"
        "  %-17s the log of finished games\n"
        "  %-17s each player's results, shown as the leaderboard\n"
        "\n"
        "Environment:\n"
        "  NO_COLOR    set and not empty: no colours at all\n"
        "  COLORFGBG   the terminal's colours as \"foreground;background\", such\n"
        "              as \"0;15\" (light) or \"15;0\" (dark), where the terminal\n"
        "              does not tell its background (tmux, mosh)\n",
        USAGE_LINE, SAVED_GAME_FILE, HISTORY_FILE, STATS_FILE);
}

}  // namespace

int answerCommandLine(int argc, const char* const* argv, const char* version) {
    if (argc <= 1) return START_GAME;
    // Options do not combine: "karvane -h -V" has argc 3, so neither is looked at.
    const std::string_view option = argc == 2 ? argv[1] : "";
    if (option == "--help" || option == "-h") {
        printHelp();
    } else if (option == "--version" || option == "-V") {
        std::printf("karvane %s\n", version);
    } else {
        std::fputs(USAGE_LINE, stderr);
        return USAGE_STATUS;
    }
    // A full disk or a closed output is a failure to say so, as elsewhere.
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}
