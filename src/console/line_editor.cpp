#include "console/line_editor.h"

#include "console/key_codes.h"
#include "console/printable.h"
#include "console/text_width.h"

namespace {

constexpr char CTRL_H = '\x08';
constexpr char CTRL_L = '\x0c';
constexpr char CTRL_U = '\x15';
constexpr char DEL = '\x7f';

// The bytes a character that begins with `lead` takes in UTF-8: 0 for a
// byte that begins none.
std::size_t expectedLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Moves the cursor back over `columns` columns, blanking them.
std::string rubOut(int columns) {
    const std::string back(static_cast<std::size_t>(columns), '\b');
    return back + std::string(static_cast<std::size_t>(columns), ' ') + back;
}

// Adds whole characters (or a byte that is none, kept as typed and shown as
// printable() shows it) unless the line is full.
void append(LineEditor& line, std::string_view bytes, LineStep& step) {
    if (line.text.size() + bytes.size() > MAX_LINE_LENGTH) return;
    line.text.append(bytes);
    step.echo += printable(bytes);
}

// Where the last character of `text` starts: a well-formed one whole, or
// else its last byte alone.
std::size_t lastCharacterStart(const std::string& text) {
    for (std::size_t back = 2; back <= 4 && back <= text.size(); ++back) {
        const std::size_t at = text.size() - back;
        if (utf8Length(text, at) == back) return at;
    }
    return text.size() - 1;
}

void eraseLastCharacter(LineEditor& line, LineStep& step) {
    if (!line.pending.empty()) {  // never shown
        line.pending.clear();
        return;
    }
    if (line.text.empty()) return;
    const std::size_t at = lastCharacterStart(line.text);
    step.echo += rubOut(textColumns(printable(std::string_view(line.text).substr(at))));
    line.text.erase(at);
}

// A byte of a character of two or more bytes. One that cannot go on the
// character under way drops it, cut short; a byte 0x80..0x9F that begins
// none is an 8-bit control, and is dropped too.
void addMultibyte(LineEditor& line, unsigned char byte, LineStep& step) {
    const bool continues = byte >= 0x80 && byte <= 0xBF;
    if (!continues) line.pending.clear();
    if (line.pending.empty() && expectedLength(byte) == 0) {
        if (byte > 0x9F) append(line, std::string(1, static_cast<char>(byte)), step);
        return;
    }
    line.pending += static_cast<char>(byte);
    if (line.pending.size() < expectedLength(static_cast<unsigned char>(line.pending[0]))) return;
    const std::string character = line.pending;
    line.pending.clear();
    const bool c1Control = character.size() == 2 && character[0] == '\xc2' &&
                           static_cast<unsigned char>(character[1]) <= 0x9F;
    if (!c1Control) append(line, character, step);
}

}  // namespace

LineStep editLine(LineEditor& line, std::string_view key) {
    LineStep step;
    // A key of more than one byte is a cursor key, an escape sequence or a
    // console's pair of codes: none is text.
    if (key.size() != 1) return step;
    const auto byte = static_cast<unsigned char>(key[0]);
    if (byte >= 0x80) {
        addMultibyte(line, byte, step);
        return step;
    }
    if (key[0] == DEL || key[0] == CTRL_H) {
        eraseLastCharacter(line, step);  // the character under way first
        return step;
    }
    line.pending.clear();  // a character cut short by a plain byte is dropped
    if (byte == KEY_ENTER || byte == '\n') {
        step.echo = "\n";
        step.ended = true;
    } else if (key[0] == CTRL_U) {
        step.echo = rubOut(textColumns(printable(line.text)));
        line.text.clear();
    } else if (key[0] == CTRL_L) {
        step.redraw = true;
    } else if (byte >= 0x20) {
        append(line, key, step);
    }
    return step;
}

std::string shownLine(const LineEditor& line) {
    return printable(line.text);
}
