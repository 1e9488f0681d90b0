#include "console/board_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "rules/rules.h"
#include "support/board_fixture.h"
#include "support/expected_bytes.h"
#include "support/scripted_terminal.h"

namespace {

// The drawing's sequences, written out so the expected bytes do not come
// from the code under test.
const std::string CYAN = "\x1b[36m";
const std::string RESET = "\x1b[0m";
const std::string CURSOR = "\x1b[47m";

// The expected drawing of a 4 by 4 board: one string per row with 'B', 'W',
// '*' (a hint) or ' ' per square, and the highlighted square.
std::string expected4x4(const std::vector<std::string>& rows, int cursorRow = -1,
                        int cursorCol = -1) {
    const auto content = [](char square, bool lit) -> std::string {
        switch (square) {
            case 'B': return (lit ? ON_CURSOR_COLOUR : BLACK_DISK_COLOUR) + "●" + RESET;
            case 'W': return (lit ? ON_CURSOR_COLOUR : "\x1b[37;1m") + "○" + RESET;
            case '*': return (lit ? ON_CURSOR_COLOUR : "\x1b[33m") + "*" + RESET;
            default: return " ";
        }
    };
    std::string out = "\x1b[H" + CYAN + "   0   1   2   3   " + RESET + "\n";
    out += CYAN + "  ┌───┬───┬───┬───┐\n" + RESET;
    for (int r = 0; r < 4; ++r) {
        out += CYAN + std::to_string(r) + " │" + RESET;
        for (int c = 0; c < 4; ++c) {
            const bool lit = r == cursorRow && c == cursorCol;
            out += (lit ? CURSOR : "") + " " + content(rows[r][c], lit) + (lit ? RESET : "") + " ";
            if (c < 3) out += CYAN + "│" + RESET;
        }
        out += CYAN + "│\n" + RESET;
        if (r < 3) out += CYAN + "  ├───┼───┼───┼───┤\n" + RESET;
    }
    out += CYAN + "  └───┴───┴───┴───┘\n" + RESET;
    return out;
}

std::string draw(ScriptedTerminal& term, const Game& game, int row, int col) {
    term.takeOutput();
    drawBoard(game, row, col);
    return term.takeOutput();
}

// `text` without its attribute sequences (ESC [ digits and ';' m).
std::string withoutAttributes(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\x1b[") == 0) {
            const std::size_t end = text.find_first_not_of("0123456789;", i + 2);
            if (end != std::string::npos && text[end] == 'm') {
                i = end;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        out.push_back(text.substr(start, end - start));
    }
    out.push_back(text.substr(start));
    return out;
}

const std::vector<std::string> OPENING = {"    ", " WB ", " BW ", "    "};
const std::vector<std::string> BLACK_HINTS = {" *  ", "*WB ", " BW*", "  * "};
const std::vector<std::string> WHITE_HINTS = {"  * ", " WB*", "*BW ", " *  "};

TEST(BoardView, OpeningDrawnByteForByte) {
    ScriptedTerminal term;
    const std::string out = draw(term, opening(4), NO_CURSOR, NO_CURSOR);
    EXPECT_EQ(out, expected4x4(OPENING));
    ASSERT_EQ(std::count(out.begin(), out.end(), '\n'), 10);
    EXPECT_EQ(lines(withoutAttributes(out))[4], "1 │   │ ○ │ ● │   │");
}

TEST(BoardView, HintsMarkTheSideToMove) {
    struct Case {
        const char* what;
        bool hints;
        int toMove;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"Black, hints on", true, 0, BLACK_HINTS},
        {"White, hints on", true, 1, WHITE_HINTS},
        {"Black, hints off", false, 0, OPENING},
        {"White, hints off", false, 1, OPENING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedTerminal term;
        Game game = opening(4, c.hints);
        game.currentPlayer = c.toMove;
        EXPECT_EQ(draw(term, game, NO_CURSOR, NO_CURSOR), expected4x4(c.shown));
    }
}

// Successive frames of one game: the markers follow the board, the side to
// move and the hints flag, whichever of them changed.
TEST(BoardView, HintsFollowEveryChangeOfThePosition) {
    ScriptedTerminal term;
    Game game = opening(4, true);
    EXPECT_EQ(draw(term, game, NO_CURSOR, NO_CURSOR), expected4x4(BLACK_HINTS));
    applyMove(game, 0, 1, 'B');  // Black again: only the board changed
    const std::vector<std::string> after = {" B  ", " BB ", " BW*", "  **"};
    EXPECT_EQ(draw(term, game, NO_CURSOR, NO_CURSOR), expected4x4(after));
    game.hintsEnabled = false;
    EXPECT_EQ(draw(term, game, NO_CURSOR, NO_CURSOR),
              expected4x4({" B  ", " BB ", " BW ", "    "}));
    game.hintsEnabled = true;
    game.currentPlayer = 1;
    EXPECT_EQ(draw(term, game, NO_CURSOR, NO_CURSOR),
              expected4x4({"*B* ", " BB ", "*BW ", "    "}));
}

TEST(BoardView, CursorHighlightsLeadingSpaceAndContentOnly) {
    struct Case {
        const char* what;
        bool hints;
        int row, col;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"white disk", false, 1, 1, OPENING},
        {"black disk", true, 2, 1, BLACK_HINTS},
        {"marker", true, 0, 1, BLACK_HINTS},
        {"blank, hints off", false, 0, 0, OPENING},
        {"blank, hints on", true, 3, 3, BLACK_HINTS},
        {"blank where a hint would be", false, 2, 3, OPENING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedTerminal term;
        const std::string out = draw(term, opening(4, c.hints), c.row, c.col);
        EXPECT_EQ(out, expected4x4(c.shown, c.row, c.col));
    }
    // The cursor bytes themselves, spelled out once.
    ScriptedTerminal term;
    const std::string blank = draw(term, opening(4), 0, 0);
    EXPECT_NE(blank.find(CURSOR + "  " + RESET + " " + CYAN + "│"), std::string::npos);
    const std::string disk = draw(term, opening(4), 1, 2);
    EXPECT_NE(disk.find(CURSOR + " \x1b[30m●" + RESET + RESET + " "), std::string::npos);
}

TEST(BoardView, TenByTenTakesTwentyTwoRows) {
    ScriptedTerminal term;
    const std::string out = draw(term, opening(10, true), NO_CURSOR, NO_CURSOR);
    ASSERT_EQ(std::count(out.begin(), out.end(), '\n'), 22);
    const std::vector<std::string> shown = lines(withoutAttributes(out));
    EXPECT_EQ(shown[0], "\x1b[H   0   1   2   3   4   5   6   7   8   9   ");
    EXPECT_EQ(shown[1], "  ┌───┬───┬───┬───┬───┬───┬───┬───┬───┬───┐");
    EXPECT_EQ(shown[8], "3 │   │   │   │   │ * │   │   │   │   │   │");
    EXPECT_EQ(shown[10], "4 │   │   │   │ * │ ○ │ ● │   │   │   │   │");
    EXPECT_EQ(shown[12], "5 │   │   │   │   │ ● │ ○ │ * │   │   │   │");
    EXPECT_EQ(shown[20], "9 │   │   │   │   │   │   │   │   │   │   │");
    EXPECT_EQ(shown[21], "  └───┴───┴───┴───┴───┴───┴───┴───┴───┴───┘");
}

// The board is a part of its frame: it stays in the output for the wait after
// the status rows, which sends the whole frame in one write.
TEST(BoardView, LeavesItsDrawingInTheOutput) {
    for (int size : {4, 6, 8, 10}) {
        ScriptedTerminal term;
        drawBoard(opening(size, true), 0, 0);
        drawBoard(opening(size, false), NO_CURSOR, NO_CURSOR);
        EXPECT_NE(term.output().find("\x1b[H", 1), std::string::npos) << size;
        EXPECT_TRUE(term.writes().empty()) << size;
    }
}

// A stream buffer without a buffer of its own: every insertion into the
// stream reaches it as one call.
struct InsertionCounter : std::streambuf {
    int insertions = 0;
    std::string bytes;
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        ++insertions;
        bytes.append(text, static_cast<std::size_t>(count));
        return count;
    }
    int_type overflow(int_type c) override {
        ++insertions;
        if (!traits_type::eq_int_type(c, traits_type::eof())) bytes += traits_type::to_char_type(c);
        return traits_type::not_eof(c);
    }
};

TEST(BoardView, AFrameLeavesInOneInsertion) {
    ScriptedTerminal term;
    InsertionCounter counter;
    std::streambuf* saved = std::cout.rdbuf(&counter);
    drawBoard(opening(4, true), 1, 2);
    std::cout.rdbuf(saved);
    EXPECT_EQ(counter.insertions, 1);
    EXPECT_EQ(counter.bytes, expected4x4(BLACK_HINTS, 1, 2));
}

// Every caller hands over a board of an allowed size, so another one is a
// fault that a debug build stops at; a release build still draws no square
// past the board's storage.
TEST(BoardViewDeathTest, ASizeOutOfRangeIsAFaultYetStaysInBounds) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    for (const int size : {-3, 11, 1000}) {
        SCOPED_TRACE(size);
        Game game = opening(10);
        game.size = size;
        ScriptedTerminal term;
        EXPECT_DEBUG_DEATH(drawBoard(game, 0, 0), "game.size");
        const std::string output = term.output();
        EXPECT_LE(std::count(output.begin(), output.end(), '\n'), 2 * MAX_BOARD_SIZE + 2);
    }
}

}  // namespace
