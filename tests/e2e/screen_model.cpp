#include "screen_model.h"

#include <vterm.h>

namespace {

void appendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

int paletteIndex(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
        return -1;
    }
    // The game writes palette colours only; anything else shows as unknown.
    return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -2;
}

VTermScreenCell rawCell(VTerm* terminal, int row, int col) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(vterm_obtain_screen(terminal), VTermPos{row, col}, &cell);
    return cell;
}

}  // namespace

ScreenModel::ScreenModel(int rows, int cols)
    : height(rows), width(cols), terminal(vterm_new(rows, cols)) {
    vterm_set_utf8(terminal, 1);
    VTermScreen* screen = vterm_obtain_screen(terminal);
    // The alternate screen is a screen of its own, as in the terminals
    // people use.
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
}

ScreenModel::~ScreenModel() {
    vterm_free(terminal);
}

// Up to what the session's waits have returned: a screen drawn again after
// the awaited text (a redraw on a resize) is left for a later update, so the
// rows are those of the screen that was waited for.
void ScreenModel::update(const PtySession& session) {
    const std::size_t end =
        session.seen < session.output.size() ? session.seen : session.output.size();
    if (fed < end) feed(std::string_view(session.output).substr(fed, end - fed));
    if (end > fed) fed = end;
}

void ScreenModel::feed(std::string_view bytes) {
    vterm_input_write(terminal, bytes.data(), bytes.size());
}

void ScreenModel::resize(int rows, int cols) {
    height = rows;
    width = cols;
    vterm_set_size(terminal, rows, cols);
}

ScreenCell ScreenModel::cell(int row, int col) const {
    const VTermScreenCell raw = rawCell(terminal, row, col);
    ScreenCell cell;
    if (raw.chars[0] == 0) {
        cell.text = " ";
    } else {
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i) {
            appendUtf8(cell.text, raw.chars[i]);
        }
    }
    cell.bold = raw.attrs.bold != 0;
    cell.reverse = raw.attrs.reverse != 0;
    cell.foreground = paletteIndex(raw.fg, true);
    cell.background = paletteIndex(raw.bg, false);
    return cell;
}

std::string ScreenModel::row(int row) const {
    std::string text;
    for (int col = 0; col < width;) {
        const VTermScreenCell raw = rawCell(terminal, row, col);
        text += cell(row, col).text;
        col += raw.width > 1 ? raw.width : 1;
    }
    return text.erase(text.find_last_not_of(' ') + 1);
}

std::vector<std::string> ScreenModel::rows() const {
    std::vector<std::string> all;
    for (int r = 0; r < height; ++r) all.push_back(row(r));
    return all;
}

int ScreenModel::cursorRow() const {
    VTermPos at{};
    vterm_state_get_cursorpos(vterm_obtain_state(terminal), &at);
    return at.row;
}

int ScreenModel::cursorCol() const {
    VTermPos at{};
    vterm_state_get_cursorpos(vterm_obtain_state(terminal), &at);
    return at.col;
}
