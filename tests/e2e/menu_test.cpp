// The menu of the real program in a terminal: its exact bytes, the keys that
// move it and those that must not, a help page and the way out.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "journey.h"
#include "pty_session.h"

namespace {

const std::string HIDE_CURSOR = "\x1b[?25l";
const std::string SHOW_CURSOR = "\x1b[?25h";

// The entries' redraw when the selection moves from `from` to `to`.
std::string moved(int from, int to) {
    return menuEntry(from, false) + menuEntry(to, true);
}

std::string entries(int selected) {
    std::string all;
    for (int i = 0; i < 6; ++i) all += menuEntry(i, i == selected);
    return all;
}

// The glyphs the block-letter banner is drawn with.
bool isBannerText(const std::string& line, int& glyphs) {
    static const std::vector<std::string> GLYPHS = {" ", "█", "╗", "╔", "═", "║", "╝", "╚"};
    glyphs = 0;
    for (std::size_t at = 0; at < line.size(); ++glyphs) {
        bool known = false;
        for (const std::string& glyph : GLYPHS) {
            if (line.compare(at, glyph.size(), glyph) == 0) {
                at += glyph.size();
                known = true;
                break;
            }
        }
        if (!known) return false;
    }
    return glyphs > 0;
}

// Checks a whole banner (six coloured lines of one width and an empty line)
// at the start of `frame`, and returns the rest of the frame.
std::string afterBanner(const std::string& frame) {
    std::size_t at = 0;
    int width = -1;
    for (int line = 0; line < 6; ++line) {
        const std::string open = TITLE_COLOUR;
        const std::string close = "\x1b[0m\r\n";
        EXPECT_EQ(frame.compare(at, open.size(), open), 0) << "banner line " << line;
        const std::size_t end = frame.find(close, at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "banner line " << line << " is not closed";
            return "";
        }
        const std::string text = frame.substr(at + open.size(), end - at - open.size());
        int glyphs = 0;
        EXPECT_TRUE(isBannerText(text, glyphs)) << "banner line " << line << ": " << text;
        if (width >= 0) {
            EXPECT_EQ(glyphs, width) << "banner line " << line;
        }
        width = glyphs;
        at = end + close.size();
    }
    EXPECT_EQ(frame.compare(at, 2, "\r\n"), 0) << "no empty line after the banner";
    return frame.substr(at + 2);
}

TEST(E2eMenu, StartWritesTheMenuExactlyInKeyMode) {
    PtySession session;
    const std::string start = session.readUntil(menuDrawn());
    const std::string prefix =
        std::string(ENTER_ALTERNATE) + "\x1b]11;?\x1b\\" + "\x1b[c" + CLEAR + HIDE_CURSOR + CLEAR;
    ASSERT_EQ(start.substr(0, prefix.size()), prefix);
    EXPECT_EQ(afterBanner(start.substr(prefix.size())), entries(0));

    const termios keyMode = session.modes();
    EXPECT_EQ(keyMode.c_lflag & (ECHO | ICANON), 0u);
    EXPECT_EQ(keyMode.c_lflag & IEXTEN, 0u) << "Ctrl-O, Ctrl-V and Ctrl-Y must reach the game";
    EXPECT_EQ(keyMode.c_iflag & (ICRNL | IXON), 0u);
    EXPECT_NE(keyMode.c_lflag & ISIG, 0u) << "Ctrl-C must still work";
    EXPECT_NE(keyMode.c_oflag & OPOST, 0u) << "\"\\n\" must still start a new line";
}

TEST(E2eMenu, UpAndDownWrapAroundAndIdleKeysWriteNothing) {
    PtySession session;
    session.readUntil(menuDrawn());

    session.send(UP);
    EXPECT_EQ(session.readUntil(moved(0, 5)), moved(0, 5)) << "Up on New Game selects Exit";
    session.send(DOWN);
    EXPECT_EQ(session.readUntil(moved(5, 0)), moved(5, 0)) << "Down on Exit selects New Game";

    // Each idle key is followed by a Down; the bytes in between must be the
    // Down's redraw alone.
    struct Idle {
        const char* name;
        const char* bytes;
    };
    const Idle IDLE[] = {{"x", "x"},         {"Left", LEFT},     {"Right", RIGHT},
                         {"F5", "\x1b[15~"}, {"Home", "\x1b[H"}, {"Delete", "\x1b[3~"},
                         {"Esc", "\x1b"},    {"digit 1", "1"},   {"Ctrl-A", "\x01"}};
    int selected = 0;
    for (const Idle& idle : IDLE) {
        session.send(idle.bytes);
        session.send(selected % 2 == 0 ? DOWN : "s");
        const std::string redraw = moved(selected, selected + 1);
        EXPECT_EQ(session.readUntil(redraw), redraw) << idle.name << " wrote something";
        selected = (selected + 1) % 6;
        if (selected == 5) {
            session.send("w");
            session.readUntil(moved(5, 4));
            selected = 4;
        }
    }
}

// On the mode screen '1' starts a single-player game; the 1 inside an
// unknown sequence (F5, ESC [ 1 5 ~) must not.
TEST(E2eMenu, DigitInsideAnUnknownSequenceDoesNotAct) {
    PtySession session;
    session.readUntil(menuDrawn());
    openNewGame(session);
    session.send("\x1b[15~");
    session.send("\x1b[1;5P");  // Ctrl-F1
    session.send("3");
    const std::string back = session.readUntil(menuDrawn());
    EXPECT_EQ(back.find("[Single Player]"), std::string::npos);
    EXPECT_NE(back.find(entries(0)), std::string::npos);
}

TEST(E2eMenu, HelpPagesTurnAndEscReturnsWithNewGameSelected) {
    PtySession session;
    session.readUntil(menuDrawn());
    session.send(std::string(DOWN) + DOWN);
    session.readUntil(moved(1, 2));
    session.send(ENTER);
    const std::string first = session.readUntil(onWire(" ←  Prev   |   →  Next   |   q  Exit\n"));
    EXPECT_NE(first.find(onWire("========== KARVANE HELP ==========\n\nWHAT IS KARVANE?\n")),
              std::string::npos);

    session.send(RIGHT);
    EXPECT_NE(session.readUntil(onWire("GAME RULES\n")).find(CLEAR), std::string::npos);
    session.send(LEFT);
    session.readUntil(onWire("WHAT IS KARVANE?\n"));
    session.send(LEFT);  // already on the first page: the same page again
    session.readUntil(onWire("WHAT IS KARVANE?\n"));

    session.send(ESC);
    const std::string menu = session.readUntil(menuDrawn());
    ASSERT_EQ(menu.find(CLEAR), menu.rfind(CLEAR)) << "one clear before the menu";
    EXPECT_EQ(afterBanner(menu.substr(menu.find(CLEAR) + CLEAR.size())), entries(0));
}

// Keys that arrive in one read are each decoded, in order.
TEST(E2eMenu, CursorKeysArrivingTogetherAreEachTaken) {
    PtySession session;
    session.readUntil(menuDrawn());
    session.send(std::string(DOWN) + DOWN + UP + "\x1bOB" + "s");
    const std::string moves = moved(0, 1) + moved(1, 2) + moved(2, 1) + moved(1, 2) + moved(2, 3);
    EXPECT_EQ(session.readUntil(moves), moves);
}

std::size_t clears(const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = text.find(CLEAR); at != std::string::npos; at = text.find(CLEAR, at + 1))
        ++n;
    return n;
}

// Dragging a window edge sends a burst of size changes: the menu is drawn
// again once, whole, with the selection kept, and the next key moves on
// from there. A change that a busy machine held back near the game's burst
// window (30 ms; counted from 20, for the signal's own delay) may start a
// burst of its own, drawn once more.
TEST(E2eMenu, ABurstOfResizesRedrawsTheMenuOnce) {
    constexpr auto LATE = std::chrono::milliseconds(20);
    PtySession session(30, 80);
    session.readUntil(menuDrawn());
    session.send(DOWN);
    session.readUntil(moved(0, 1));
    std::size_t lateChanges = 0;
    auto last = std::chrono::steady_clock::now();
    for (int i = 0; i < 6; ++i) {
        session.resize(30 + i % 2, 80 + i);
        const auto now = std::chrono::steady_clock::now();
        if (i > 0 && now - last >= LATE) ++lateChanges;
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // a drag, not one step
    }
    session.send(DOWN);
    const std::string redrawn = session.readUntil(moved(1, 2));
    EXPECT_GE(clears(redrawn), 1u);
    EXPECT_LE(clears(redrawn), 1u + lateChanges);
    EXPECT_EQ(redrawn.find(CLEAR), 0u);
    EXPECT_NE(redrawn.find(entries(1)), std::string::npos);
}

// At a line prompt the screen and its prompt are drawn again with the half-
// typed line, which goes on: "Bo" and then "b" make Bob. A key and the text
// typed after it arrive together and still go each to its read.
TEST(E2eMenu, ResizeAtANamePromptRedrawsItWithTheHalfTypedLine) {
    PtySession session;
    session.readUntil(menuDrawn());
    openNewGame(session);
    session.send("2Ann\r");
    session.readUntil("Enter Player 2 name: ");

    session.send("Bo");
    session.readUntil("Bo");
    session.resize(24, 80);
    session.readUntil(
        CLEAR + onWire("[Two Player]\n\nEnter Player 1 name: Ann\n\nEnter Player 2 name: Bo"));
    typeLine(session, "", "b");
    typeLine(session, "Enter board size (even numbers from 4 to 10): ", "4");
    session.send("n");
    session.readUntil(turnLine("Ann", 'B'));
    quitGame(session, true);
    EXPECT_NE(session.file("saved_game.txt").find("\nAnn\n0\nBob\n"), std::string::npos)
        << session.file("saved_game.txt");
}

TEST(E2eMenu, ExitEndsWithStatusZeroAndTheTerminalAsBefore) {
    PtySession session;
    session.readUntil(menuDrawn());
    session.send(UP);
    session.readUntil(moved(0, 5));
    session.send(ENTER);
    const int status = session.waitForEnd();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(session.output.substr(session.seen), CLEAR + SHOW_CURSOR + LEAVE_ALTERNATE);
    EXPECT_TRUE(sameModes(session.modes(), session.initial));
}

}  // namespace
