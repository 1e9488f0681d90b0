#include "console/board_view.h"

#include <cassert>
#include <cstring>
#include <iostream>
#include <string_view>

#include "console/colour.h"
#include "console/console.h"
#include "rules/rules.h"

namespace {

// ---- The frame buffer ---------------------------------------------------------
// A frame is composed here by copying its pieces and leaves in one insertion,
// so a redraw after every key costs little more than its bytes. The largest
// frame (10 by 10, every attribute written, the board in a colour of its own)
// takes about 9 KB.
char frame[16384];
std::size_t frameSize = 0;

// The frame's bound holds for every board the view draws; a piece that would
// pass it shows a fault in the view (an assert in a debug build) and is
// dropped in a release build rather than written past the buffer.
void put(std::string_view piece) {
    assert(frameSize + piece.size() <= sizeof frame);
    if (piece.size() > sizeof frame - frameSize) return;
    std::memcpy(frame + frameSize, piece.data(), piece.size());
    frameSize += piece.size();
}

void put(char c) {
    put(std::string_view(&c, 1));
}

// Row and column labels: 0 to 9.
void putLabel(int value) {
    if (value >= 10) put(static_cast<char>('0' + value / 10));
    put(static_cast<char>('0' + value % 10));
}

// ---- Hints ---------------------------------------------------------------------
// The legal squares of the side to move, kept from the last frame: a cursor
// key redraws the same position, so they are found once per position. Keyed
// on everything they depend on: the board, the side to move and the hints
// flag (the skip of a side draws before the side changes).
struct HintCache {
    bool valid = false;
    bool hintsEnabled = false;
    char disk = 0;
    int size = 0;
    char board[MAX_BOARD_SIZE][MAX_BOARD_SIZE]{};
    bool legal[MAX_BOARD_SIZE][MAX_BOARD_SIZE]{};
};

HintCache hints;

void updateHints(const Game& game, int n, char disk) {
    if (hints.valid && hints.hintsEnabled == game.hintsEnabled && hints.disk == disk &&
        hints.size == n && std::memcmp(hints.board, game.board, sizeof hints.board) == 0) {
        return;
    }
    hints.valid = true;
    hints.hintsEnabled = game.hintsEnabled;
    hints.disk = disk;
    hints.size = n;
    std::memcpy(hints.board, game.board, sizeof hints.board);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            hints.legal[r][c] = game.hintsEnabled && isValidMove(game, r, c, disk);
        }
    }
}

// The palette's sequences with their lengths, taken once a frame.
struct Styles {
    std::string_view frame, cursor, board, blackDisk, whiteDisk, cursorDisk, cursorHint, hint,
        whiteGlyph;
};

constexpr std::string_view RESET_SEQUENCE = RESET;

// The frame being composed: its styles, the board, the side of it drawn and
// the cursor's square.
struct BoardFrame {
    const Styles& styles;
    const Game& game;
    int size;
    int cursorRow;
    int cursorCol;
};

// One horizontal rule of the frame: left corner, "───" per column joined by
// `join`, right corner.
void putRule(const Styles& styles, int size, std::string_view left, std::string_view join,
             std::string_view right) {
    put(styles.frame);
    put(left);
    for (int c = 0; c < size; ++c) {
        put("───");
        if (c < size - 1) put(join);
    }
    put(right);
    put('\n');
    put(RESET_SEQUENCE);
}

// A square: its leading space and glyph, on the cursor's background when it is
// the cursor square, then its trailing space. Where the board has a colour of
// its own, every cell of the square is on it but the cursor's.
void putSquare(const BoardFrame& board, int r, int c) {
    const Styles& styles = board.styles;
    const bool highlighted = r == board.cursorRow && c == board.cursorCol;
    put(highlighted ? styles.cursor : styles.board);
    put(' ');
    const char square = board.game.board[r][c];
    if (square == BLACK_DISK) {
        put(highlighted ? styles.cursorDisk : styles.blackDisk);
        put(BLACK_GLYPH);
        put(RESET_SEQUENCE);
    } else if (square == WHITE_DISK) {
        put(highlighted ? styles.cursorDisk : styles.whiteDisk);
        put(styles.whiteGlyph);
        put(RESET_SEQUENCE);
    } else if (hints.legal[r][c]) {
        put(highlighted ? styles.cursorHint : styles.hint);
        put('*');
        put(RESET_SEQUENCE);
    } else {
        put(' ');
        if (!highlighted) {
            put(' ');  // still on the board's colour: nothing was reset
            return;
        }
    }
    if (highlighted) put(RESET_SEQUENCE);
    put(styles.board);
    put(' ');
}

// The column numbers above the frame.
void putHeader(const Styles& styles, int size) {
    put(styles.frame);
    put("   ");
    for (int c = 0; c < size; ++c) {
        putLabel(c);
        put("   ");
    }
    put(RESET_SEQUENCE);
    put('\n');
}

// Row `r`: its number, its squares between the frame's vertical lines.
void putSquareRow(const BoardFrame& board, int r) {
    put(board.styles.frame);
    putLabel(r);
    put(" │");
    put(RESET_SEQUENCE);
    for (int c = 0; c < board.size; ++c) {
        putSquare(board, r, c);
        if (c < board.size - 1) {
            put(board.styles.frame);
            put("│");
            put(RESET_SEQUENCE);
        }
    }
    put(board.styles.frame);
    put("│\n");
    put(RESET_SEQUENCE);
}

void composeBoard(const Game& game, int cursorRow, int cursorCol) {
    const Palette& colours = palette();
    const Styles styles{colours.frame,      colours.cursor,    colours.board,
                        colours.blackDisk,  colours.whiteDisk, colours.cursorDisk,
                        colours.cursorHint, colours.hint,      whiteDiskGlyph()};
    // The board's storage bounds every loop, whatever the record says. Every
    // caller hands over a board of an allowed size, so another is a fault
    // there: an assert in a debug build, the bound kept in a release build.
    assert(game.size >= 0 && game.size <= MAX_BOARD_SIZE);
    const int n = game.size < 0 ? 0 : game.size > MAX_BOARD_SIZE ? MAX_BOARD_SIZE : game.size;
    updateHints(game, n, diskToMove(game));
    const BoardFrame board{styles, game, n, cursorRow, cursorCol};
    frameSize = 0;
    put(CURSOR_HOME);
    putHeader(styles, n);
    putRule(styles, n, "  ┌", "┬", "┐");
    for (int r = 0; r < n; ++r) {
        putSquareRow(board, r);
        if (r < n - 1) putRule(styles, n, "  ├", "┼", "┤");
    }
    putRule(styles, n, "  └", "┴", "┘");
}

}  // namespace

void drawBoard(const Game& game, int cursorRow, int cursorCol) {
    composeBoard(game, cursorRow, cursorCol);
    // Left in the output with the status rows that follow; the next wait
    // sends the whole frame in one write.
    std::cout.write(frame, static_cast<std::streamsize>(frameSize));
}
