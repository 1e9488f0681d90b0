// Positions built from strings, and boards read back from captured output,
// so a screen test states a position and checks what the person saw.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "rules/game.h"
#include "rules/rules.h"

// A person named `name`, cut to the field's 31 bytes.
inline Player person(const char* name) {
    Player p{};
    const std::size_t length = std::min(std::strlen(name), static_cast<std::size_t>(NAME_SIZE - 1));
    std::memcpy(p.name, name, length);
    p.isBot = false;
    return p;
}

inline Player computer(const char* name = "BOT") {
    Player p = person(name);
    p.isBot = true;
    return p;
}

// The opening position of side `size`, Ann (Black) against Bob (White).
inline Game opening(int size, bool hints = false) {
    Game game{};
    initializeGame(game, GameConfig{size, hints}, person("Ann"), person("Bob"));
    return game;
}

// One string per row, one cell letter per column ('B', 'W' or ' '). The
// computer, if any, plays at Normal, so its choices are fixed.
inline Game position(const std::vector<std::string>& rows, const Player& black, const Player& white,
                     int toMove = 0, bool hints = false) {
    Game game{};
    game.size = static_cast<int>(rows.size());
    for (int r = 0; r < game.size; ++r) {
        for (int c = 0; c < game.size; ++c) game.board[r][c] = rows[r][c];
    }
    game.player[0] = black;
    game.player[1] = white;
    game.currentPlayer = toMove;
    game.hintsEnabled = hints;
    game.botDifficulty = BOT_NORMAL;
    return game;
}

// Output text with every control sequence removed.
inline std::string plain(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
            i += 2;
            while (i < text.size() && !(text[i] >= 0x40 && text[i] <= 0x7e)) ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

inline void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// One drawn board: its squares as 'B', 'W', '*' (hint) or ' ', the
// highlighted square, and the raw text written after it up to the next board.
struct Frame {
    std::vector<std::string> cells;
    int cursorRow = -1;
    int cursorCol = -1;
    std::string after;
};

// Reads the squares and the highlighted square of a board's drawn bytes into
// `frame`: its square rows are those that start with a row number and " |".
inline void readSquares(std::string body, Frame& frame) {
    replaceAll(body, "\x1b[47m", "\x01");
    body = plain(body);
    replaceAll(body, "●", "B");
    replaceAll(body, "○", "W");
    replaceAll(body, "│", "|");
    std::size_t lineStart = 0;
    while (lineStart < body.size()) {
        std::size_t lineEnd = body.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = body.size();
        std::string line = body.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (line.size() < 3 || line[0] < '0' || line[0] > '9' || line.compare(1, 2, " |") != 0) {
            continue;
        }
        const std::size_t mark = line.find('\x01');
        if (mark != std::string::npos) {
            line.erase(mark, 1);
            frame.cursorRow = static_cast<int>(frame.cells.size());
            frame.cursorCol = static_cast<int>(mark - 3) / 4;
        }
        std::string row;
        for (std::size_t c = 4; c < line.size(); c += 4) row += line[c];
        frame.cells.push_back(row);
    }
}

// Every board drawn in `output`, in order.
inline std::vector<Frame> frames(const std::string& output) {
    const std::string start = "\x1b[H\x1b[36m   0   ";
    const std::string end = "┘\n\x1b[0m";
    std::vector<Frame> found;
    std::size_t at = output.find(start);
    while (at != std::string::npos) {
        const std::size_t bodyEnd = output.find(end, at);
        if (bodyEnd == std::string::npos) break;
        const std::size_t next = output.find(start, bodyEnd);
        Frame frame;
        const std::size_t afterStart = bodyEnd + end.size();
        frame.after = output.substr(
            afterStart, next == std::string::npos ? std::string::npos : next - afterStart);
        readSquares(output.substr(at, bodyEnd - at), frame);
        found.push_back(frame);
        at = next;
    }
    return found;
}

// How often `part` occurs in `text`.
inline int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}
