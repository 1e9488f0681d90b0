#include "records/saved_game.h"

#include <sstream>
#include <string>

#include "console/printable.h"
#include "records/file_access.h"
#include "records/file_replace.h"
#include "records/records_lock.h"
#include "rules/names.h"
#include "rules/rules.h"

namespace {

// A line of the file is read into a field of this many bytes, so at most
// 31 characters; a longer line fails the read.
constexpr int LINE_FIELD = 32;
// After a line's numbers, at most this many bytes of what is left of it are
// skipped; a longer rest is read as the next field.
constexpr int SKIP_LIMIT = 1024;

// The computer's level where the file holds none, as files written before the
// level was saved do, or a value that is no level: the middle one.
constexpr int32_t LEVEL_UNSAVED = BOT_NORMAL;

char cellFrom(char c) {
    return (c == BLACK_DISK || c == WHITE_DISK) ? c : EMPTY_SQUARE;
}

// A name as the file holds it may carry control bytes (a "\r" of another
// system's line end, an escape sequence written in by hand): it is cleaned
// as a typed name is, so that none reaches the screen's neighbours, the
// history or the statistics, where `cat` would run it.
void cleanName(char (&name)[NAME_SIZE]) {
    copyName(name, withoutControls(name));
}

}  // namespace

std::string saveCurrentGame(const Game& game) {
    std::ostringstream out;
    out << game.size << '\n' << game.hintsEnabled << '\n' << game.currentPlayer << '\n';
    for (const Player& p : game.player) out << p.name << '\n' << p.isBot << '\n';
    for (int r = 0; r < game.size; ++r) {
        out.write(game.board[r], game.size);
        out << '\n';
    }
    if (game.player[0].isBot || game.player[1].isBot) out << game.botDifficulty << '\n';
    RecordsLock lock;
    takeRecordsLock(lock, LockPurpose::SAVING);
    std::string reason = lockRefusal(lock, SAVED_GAME_FILE);
    if (reason.empty()) reason = replaceFile(SAVED_GAME_FILE, out.str());
    releaseRecordsLock(lock);
    return reason;
}

// One stream for every read: once a read fails, every later read fails too
// and its field keeps the empty value it was given here.
bool loadSavedGame(Game& game) {
    std::string text;
    std::string reason;
    if (readTextFile(SAVED_GAME_FILE, text, reason) != FileReadOutcome::READ) return false;
    std::istringstream in(text);
    game = Game{};

    in >> game.size >> game.hintsEnabled >> game.currentPlayer;
    in.ignore(SKIP_LIMIT, '\n');
    if (!isValidBoardSize(game.size)) return false;
    if (game.currentPlayer < 0 || game.currentPlayer > 1) game.currentPlayer = 0;

    for (Player& p : game.player) {
        in.getline(p.name, LINE_FIELD);
        cleanName(p.name);
        int flag = 0;
        if (!(in >> flag)) flag = 0;  // a number too large to read sets it to the maximum
        p.isBot = flag != 0;
        in.ignore(SKIP_LIMIT, '\n');
    }

    for (int r = 0; r < game.size; ++r) {
        char line[LINE_FIELD] = {};
        in.getline(line, LINE_FIELD);  // past its end, and unread, the line is NULs
        for (int c = 0; c < game.size; ++c) game.board[r][c] = cellFrom(line[c]);
    }
    int level = 0;
    const bool levelRead = static_cast<bool>(in >> level);
    game.botDifficulty =
        levelRead && level >= BOT_EASY && level <= BOT_EXPERT ? level : LEVEL_UNSAVED;
    return true;
}
