// The terminal's background, as the game learns it: it asks once at start
// and draws at once; the answer, whenever it comes, sets the palette and
// redraws the screen that waits, and no answer's byte ever acts as a key.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "journey.h"
#include "pty_session.h"
#include "screen_model.h"
#include "screens.h"

namespace {

constexpr int ROWS = 30;
constexpr int COLS = 80;
constexpr const char* MENU_END = "  Exit  \x1b[0m";

// Longer than a lone ESC waits for the rest of a sequence.
constexpr int SPLIT_MS = 60;

// Board square (r, c) of a 4 by 4 board on the screen: its glyph's cell.
int squareRow(int r) {
    return 2 + 2 * r;
}
int squareCol(int c) {
    return 4 + 4 * c;
}

struct Answer {
    const char* what;
    const char* background;  // null: not answered
    bool light;
};

void PrintTo(const Answer& answer, std::ostream* out) {
    *out << answer.what;
}

class E2eTheme : public ::testing::TestWithParam<Answer> {};

TEST_P(E2eTheme, TheAnswerChoosesThePalette) {
    const Answer& answer = GetParam();
    SessionOptions options;
    options.background = answer.background;
    PtySession session(ROWS, COLS, options);
    ScreenModel screen(ROWS, COLS);
    session.readUntil(MENU_END);
    if (answer.light) session.readUntil(MENU_END);  // drawn again in the light palette
    screen.update(session);
    EXPECT_EQ(session.backgroundQuestions, 1);
    EXPECT_EQ(session.attributesQuestions, 1);
    EXPECT_EQ(screen.row(11), "    New Game");
    EXPECT_EQ(screen.cell(11, 4).background, answer.light ? BLACK : WHITE);

    startTwoPlayerGame(session, "Ann", "Bob", 4, false);
    screen.update(session);
    const ScreenCell white = screen.cell(squareRow(1), squareCol(1));
    ASSERT_EQ(white.text, "○");
    EXPECT_EQ(white.foreground, answer.light ? BLACK : WHITE);
    EXPECT_EQ(white.bold, !answer.light);
    // The cursor: light glyphs on a dark cell, or the other way round.
    EXPECT_EQ(screen.cell(squareRow(0), squareCol(0) - 1).background, answer.light ? BLACK : WHITE);
}

INSTANTIATE_TEST_SUITE_P(Answers, E2eTheme,
                         ::testing::Values(Answer{"light", LIGHT_BACKGROUND, true},
                                           Answer{"dark", DARK_BACKGROUND, false}),
                         [](const auto& instance) { return std::string(instance.param.what); });

// The board's own colours where the terminal gives no answer: sea green under
// the squares and the frame, a white cursor with black on it.
constexpr int SEA_GREEN = 29;
constexpr int CURSOR_WHITE = 231;

// A terminal that answers the attributes question but not the background one
// (tmux, mosh): once the attributes answer is in, the menu is drawn again in
// the palette for any background (the choice in reverse video, the banner in
// the terminal's own colours), and the board has colours of its own.
TEST(E2eTheme, NoBackgroundAnswerGetsThePaletteForAnyBackground) {
    SessionOptions options;
    options.background = nullptr;
    PtySession session(ROWS, COLS, options);
    ScreenModel screen(ROWS, COLS);
    session.readUntil(MENU_END);
    session.readUntil(MENU_END);  // drawn again once the attributes answer is in
    screen.update(session);
    EXPECT_TRUE(screen.cell(11, 4).reverse);
    EXPECT_EQ(screen.cell(11, 4).background, -1);
    EXPECT_EQ(screen.cell(0, 0).foreground, -1);
    EXPECT_TRUE(screen.cell(0, 0).bold);

    startTwoPlayerGame(session, "Ann", "Bob", 4, false);
    screen.update(session);
    const ScreenCell white = screen.cell(squareRow(1), squareCol(1));
    ASSERT_EQ(white.text, "○");
    EXPECT_EQ(white.background, SEA_GREEN);
    EXPECT_EQ(screen.cell(squareRow(1), squareCol(1) + 1).background, SEA_GREEN);
    EXPECT_EQ(screen.cell(0, 3).background, SEA_GREEN) << "the labels on the board";
    EXPECT_EQ(screen.cell(squareRow(0), squareCol(0) - 1).background, CURSOR_WHITE);
}

// Where the terminal gives no answer, COLORFGBG says what it is: here light,
// and the attributes answer changes nothing, draws nothing again.
TEST(E2eTheme, ColorfgbgChoosesWhereThereIsNoAnswer) {
    SessionOptions options;
    options.environment.colourFgBg = "0;15";
    options.background = nullptr;
    PtySession session(ROWS, COLS, options);
    ScreenModel screen(ROWS, COLS);
    session.readUntil(MENU_END);
    startTwoPlayerGame(session, "Ann", "Bob", 4, false);
    screen.update(session);
    EXPECT_EQ(session.attributesQuestions, 1);
    EXPECT_EQ(screen.cell(squareRow(0), squareCol(0) - 1).background, BLACK);  // the light cursor
    EXPECT_EQ(screen.cell(squareRow(1), squareCol(1)).foreground, BLACK);
}

// A background answer that comes in the middle of a turn, long after the
// terminal's own answers, was typed or pasted: in pieces farther apart than a
// key's sequence would be, it moves no cursor ("d" and "a" among its hex
// digits are keys), switches no palette and draws nothing again.
TEST(E2eTheme, ALateAnswerInTheMiddleOfATurnIsNoKeyAndNoPalette) {
    PtySession session(ROWS, COLS);
    ScreenModel screen(ROWS, COLS);
    session.readUntil(MENU_END);
    startTwoPlayerGame(session, "Ann", "Bob", 4, false);
    session.send(RIGHT);
    session.readUntil(turnLine("Ann", 'B'));
    for (const char* piece : {"\x1b]11;rgb:dd", "dd/dddd/aa", "aa\x1b", "\\"}) {
        session.send(piece);
        std::this_thread::sleep_for(std::chrono::milliseconds(SPLIT_MS));
    }
    session.send("d");
    const std::string after = session.readUntil(turnLine("Ann", 'B'));
    EXPECT_EQ(after.find(CLEAR), std::string::npos) << "drawn again";
    screen.update(session);
    EXPECT_EQ(screen.cell(squareRow(0), squareCol(2)).background, WHITE);  // dark, at (0, 2)
    EXPECT_EQ(screen.cell(squareRow(0), squareCol(1)).background, -1);
}

// The device attributes answer does not end a "press any key" pause: the
// Down that follows it leaves the leaderboard (its second code is no key to
// the menu), and S then Enter open Load Game, not Help.
TEST(E2eTheme, AnAttributesAnswerEndsNoPause) {
    SessionOptions options;
    options.files = {{"stats.txt", statsFile(2)}};
    PtySession session(ROWS, COLS, options);
    session.readUntil(MENU_END);
    openEntry(session, 4);
    session.readUntil("Press any key to return...");
    session.send(std::string("\x1b[?62;22c") + DOWN + "s" + ENTER);
    session.readUntil(onWire("No saved game found or save file is corrupted.\n"));
}

// Answers still due when a line is to be read are taken out first: here
// they come with the key that opens the name prompt, and the name typed is
// the name.
TEST(E2eTheme, AnswersBeforeALineReadStayOutOfTheLine) {
    SessionOptions options;
    options.background = nullptr;
    options.answersAttributes = false;
    PtySession session(ROWS, COLS, options);
    session.readUntil(MENU_END);
    openNewGame(session);
    session.send(std::string("2") + "\x1b]11;" + DARK_BACKGROUND + "\x1b\\" + "\x1b[?62;22c");
    typeLine(session, "Enter Player 1 name: ", "Ann");
    typeLine(session, "Enter Player 2 name: ", "Bob");
    typeLine(session, "Enter board size (even numbers from 4 to 10): ", "4");
    session.readUntil(onWire("Do you want to Enable the move hints? (Y/N)\n"));
    session.send("n");
    session.readUntil(turnLine("Ann", 'B'));
}

// COLORFGBG sets the background from the start, for a terminal that does not
// answer the question.
TEST(E2eTheme, ColorfgbgSetsTheBackgroundFromTheStart) {
    SessionOptions options;
    options.environment.colourFgBg = "0;15";
    options.background = nullptr;
    PtySession session(ROWS, COLS, options);
    ScreenModel screen(ROWS, COLS);
    session.readUntil(MENU_END);
    screen.update(session);
    EXPECT_EQ(screen.cell(11, 4).background, BLACK);
}

// Where the answer can change nothing, nothing is asked: the Linux console,
// which shows its own White disk, and NO_COLOR.
TEST(E2eTheme, NothingIsAskedWhereNothingCanChange) {
    SessionOptions console;
    console.environment.term = "linux";
    SessionOptions noColour;
    noColour.environment.noColour = "1";
    for (const SessionOptions& options : {console, noColour}) {
        SCOPED_TRACE(options.environment.term);
        PtySession session(ROWS, COLS, options);
        ScreenModel screen(ROWS, COLS);
        session.readUntil(MENU_END);
        startTwoPlayerGame(session, "Ann", "Bob", 4, false);
        screen.update(session);
        EXPECT_EQ(session.backgroundQuestions + session.attributesQuestions, 0);
        const bool onConsole = options.environment.noColour == nullptr;
        EXPECT_EQ(screen.cell(squareRow(1), squareCol(1)).text, onConsole ? "o" : "○");
    }
}

// A terminal that answers neither question still gets its game: the first
// line read waits only a moment for the answer. Two seconds after the
// questions the terminal has given no answer, and the next wait draws the
// board again in the palette for any background.
TEST(E2eTheme, ATerminalThatAnswersNothingStillPlays) {
    SessionOptions options;
    options.background = nullptr;
    options.answersAttributes = false;
    PtySession session(ROWS, COLS, options);
    const auto started = std::chrono::steady_clock::now();
    ScreenModel screen(ROWS, COLS);
    session.readUntil(MENU_END);
    startTwoPlayerGame(session, "Ann", "Bob", 4, false);
    EXPECT_EQ(session.attributesQuestions, 1);
    std::this_thread::sleep_until(started + std::chrono::milliseconds(2100));
    session.send(RIGHT);  // its frame, then the board drawn again
    session.readUntil(turnLine("Ann", 'B'));
    session.readUntil("\x1b[48;5;29m");  // the board's own colour
    session.readUntil(turnLine("Ann", 'B'));
    screen.update(session);
    EXPECT_EQ(screen.cell(squareRow(0), squareCol(1) - 1).background, CURSOR_WHITE);
}

// A pipe is asked nothing and gets the dark palette.
TEST(E2eTheme, APipeGetsTheDarkPalette) {
    const PipeRun run = runWithPipes("\x1b[A\r");
    EXPECT_EQ(run.output.find("\x1b]11;"), std::string::npos);
    EXPECT_NE(run.output.find(TITLE_COLOUR), std::string::npos);
}

}  // namespace
