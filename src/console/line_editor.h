// The line a person types at a prompt, edited by the game itself in key
// mode: each key's bytes, as the terminal sent them, change the line and
// give the echo that shows the change. Printable text joins the line (a
// UTF-8 character once all its bytes are in); Backspace takes off one whole
// character, Ctrl-U the whole line, Enter ends it and Ctrl-L asks for the
// prompt to be drawn again; every other control byte, and every escape
// sequence (a cursor key, a pasted one), is dropped whole, so the line holds
// none. The echo goes through printable(), as every screen's text does.
#pragma once

#include <string>
#include <string_view>

// Room for any line worth typing at the game's prompts, which keep at most a
// word of MAX_WORD_LENGTH bytes; what is typed past it is dropped unseen.
constexpr std::size_t MAX_LINE_LENGTH = 1024;

struct LineEditor {
    std::string text;     // the line so far
    std::string pending;  // the bytes of a character under way, not yet shown
};

// What one key did to the line.
struct LineStep {
    std::string echo;  // to write where the line is shown
    bool ended = false;
    bool redraw = false;  // the prompt and the line are to be drawn again
};

// Applies the key whose bytes are `key` (one byte, an escape sequence, or a
// console's pair of codes).
LineStep editLine(LineEditor& line, std::string_view key);

// What the screen shows of the line so far, for its prompt drawn again.
std::string shownLine(const LineEditor& line);
