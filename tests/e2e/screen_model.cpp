/*
 * Keeps a terminal in memory with libvterm, so that a test can ask what a player would see after
 * the game's output. Bytes go in through update, which takes the session's output from where it
 * last stopped, or through feed, which takes any text; the readers then fetch cells from libvterm
 * on each call. Which screen is shown and whether the cursor is visible arrive by callback into
 * modes. height and width mirror libvterm's size and bound the loops here, so both change together
 * in resize.
 */
#include "screen_model.h"

#include <vterm.h>

#include <sstream>

namespace {

// Encodes one code point as one to four bytes: the lead byte tells the length, and each byte after
// it carries six bits. U+25CF (●) is below 0x10000 and gives E2 97 8F.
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

// Gives -1 for the default colour and -2 for one that is not a palette index. The default mark is
// a flag beside the colour's kind, so it is tested before the kind.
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

// `user` is the address of the model's modes, handed over in the constructor. Other properties are
// accepted and ignored.
int onTermProp(VTermProp prop, VTermValue* value, void* user) {
    ScreenModes& modes = *static_cast<ScreenModes*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) modes.alternate = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORVISIBLE) modes.cursorShown = value->boolean != 0;
    return 1;
}

// Callbacks left null are skipped by libvterm. It keeps the pointer to this table rather than a
// copy, so the table has to outlive every terminal.
const VTermScreenCallbacks CALLBACKS = [] {
    VTermScreenCallbacks callbacks{};
    callbacks.settermprop = onTermProp;
    return callbacks;
}();

std::string describe(const ScreenCell& cell) {
    std::ostringstream text;
    text << '"' << cell.text << '"' << (cell.bold ? " bold" : "")
         << (cell.reverse ? " reverse" : "") << " fg " << cell.foreground << " bg "
         << cell.background;
    return text.str();
}

// The colour a player sees. libvterm's palette holds only the sixteen: an
// index above them is looked up in the terminal's own table.
Rgb shownColour(VTerm* terminal, const TerminalColours& colours, VTermColor colour, bool foreground,
                bool bold) {
    // The pen took the default colours at the reset, before useColours.
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour)) return colours.foreground;
    if (VTERM_COLOR_IS_DEFAULT_BG(&colour)) return colours.background;
    if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx >= 16) {
        bool bright = false;
        return colourAbove15(colours, colour.indexed.idx, bright);
    }
    // Bold brightens the first eight in a terminal that does so.
    if (foreground && bold && colours.boldBright && VTERM_COLOR_IS_INDEXED(&colour) &&
        colour.indexed.idx < 8) {
        // Index 1 in bold, for instance, is shown as index 9.
        return colours.colours[colour.indexed.idx + 8];
    }
    // Converts in place, which is why `colour` is taken by value; only after this are the rgb
    // fields valid. Red 255, green 128, blue 0 packs to 0xFF8000.
    vterm_screen_convert_color_to_rgb(vterm_obtain_screen(terminal), &colour);
    return static_cast<Rgb>((colour.rgb.red << 16) | (colour.rgb.green << 8) | colour.rgb.blue);
}

}  // namespace

bool operator==(const ScreenCell& a, const ScreenCell& b) {
    return a.text == b.text && a.bold == b.bold && a.reverse == b.reverse &&
           a.foreground == b.foreground && a.background == b.background;
}

// Empty when the two screens look the same. The sizes are compared first because the loops below
// use the bounds of `shown` to read both models.
std::string screenDifferences(const ScreenModel& shown, const ScreenModel& expected) {
    if (shown.height != expected.height || shown.width != expected.width) return "another size";
    std::ostringstream text;
    if (shown.alternate() != expected.alternate()) text << "the other screen shown\n";
    if (shown.cursorShown() != expected.cursorShown()) text << "the cursor shown or hidden\n";
    const bool cursorMoved =
        shown.cursorRow() != expected.cursorRow() || shown.cursorCol() != expected.cursorCol();
    // A hidden cursor may stand anywhere, as the player can't see where it is.
    if (shown.cursorShown() && cursorMoved) {
        text << "cursor at " << shown.cursorRow() << "," << shown.cursorCol() << ", not "
             << expected.cursorRow() << "," << expected.cursorCol() << "\n";
    }
    int listed = 0;
    for (int row = 0; row < shown.height && listed < 5; ++row) {
        for (int col = 0; col < shown.width; ++col) {
            const ScreenCell a = shown.cell(row, col);
            const ScreenCell b = expected.cell(row, col);
            if (a == b) continue;
            text << "row " << row << " col " << col << ": " << describe(a) << ", not "
                 << describe(b) << "\n  shown:    " << shown.row(row)
                 << "\n  expected: " << expected.row(row) << "\n";
            ++listed;
            // One difference a row is enough, since both rows are printed whole; the listing ends
            // after five rows.
            break;
        }
    }
    return text.str();
}

ScreenModel::ScreenModel(int rows, int cols)
    : height(rows), width(cols), terminal(vterm_new(rows, cols)) {
    vterm_set_utf8(terminal, 1);
    VTermScreen* screen = vterm_obtain_screen(terminal);
    // The alternate screen is a screen of its own, as in the terminals
    // people use.
    vterm_screen_enable_altscreen(screen, 1);
    // Set before the reset, so that the properties it reports reach modes. libvterm holds the
    // address of modes, so the model must stay where it was built.
    vterm_screen_set_callbacks(screen, &CALLBACKS, &modes);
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
    // With 100 bytes fed and 150 of 200 seen, this feeds bytes 100 to 149, and the next update
    // starts at 150.
    if (fed < end) feed(std::string_view(session.output).substr(fed, end - fed));
    if (end > fed) fed = end;
}

// Leaves `fed` alone, so text written here by a test does not make update skip any session output.
// An escape sequence may be split between two calls, as the parser keeps its state.
void ScreenModel::feed(std::string_view bytes) {
    vterm_input_write(terminal, bytes.data(), bytes.size());
}

void ScreenModel::resize(int rows, int cols) {
    height = rows;
    width = cols;
    vterm_set_size(terminal, rows, cols);
}

void ScreenModel::useColours(const TerminalColours& palette) {
    // Only the address is kept: the palette must live as long as shown colours are read from this
    // model.
    colours = &palette;
    VTermState* state = vterm_obtain_state(terminal);
    const auto toVterm = [](Rgb c) {
        VTermColor colour;
        vterm_color_rgb(&colour, static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                        static_cast<uint8_t>(c));
        return colour;
    };
    for (int i = 0; i < 16; ++i) {
        const VTermColor colour = toVterm(palette.colours[i]);
        vterm_state_set_palette_color(state, i, &colour);
    }
    const VTermColor foreground = toVterm(palette.foreground);
    const VTermColor background = toVterm(palette.background);
    vterm_state_set_default_colors(state, &foreground, &background);
    vterm_state_set_bold_highbright(state, palette.boldBright ? 1 : 0);
}

// libvterm stores a reversed cell with its colours unswapped, so the swap is made here and in
// shownBackground. Bold goes with the stored foreground, wherever that ends up being shown.
Rgb ScreenModel::shownForeground(int row, int col) const {
    const VTermScreenCell raw = rawCell(terminal, row, col);
    const bool bold = raw.attrs.bold != 0;
    return raw.attrs.reverse != 0 ? shownColour(terminal, *colours, raw.bg, false, false)
                                  : shownColour(terminal, *colours, raw.fg, true, bold);
}

Rgb ScreenModel::shownBackground(int row, int col) const {
    const VTermScreenCell raw = rawCell(terminal, row, col);
    const bool bold = raw.attrs.bold != 0;
    return raw.attrs.reverse != 0 ? shownColour(terminal, *colours, raw.fg, true, bold)
                                  : shownColour(terminal, *colours, raw.bg, false, false);
}

ScreenCell ScreenModel::cell(int row, int col) const {
    const VTermScreenCell raw = rawCell(terminal, row, col);
    ScreenCell cell;
    // A cell never written or erased holds no character; as a space, it compares equal to one
    // where a space was printed.
    if (raw.chars[0] == 0) {
        cell.text = " ";
    } else {
        // One cell can hold a base character followed by combining marks.
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i) {
            appendUtf8(cell.text, raw.chars[i]);
        }
    }
    cell.bold = raw.attrs.bold != 0;
    cell.reverse = raw.attrs.reverse != 0;
    // These are the stored colours, not swapped for a reversed cell as in shownForeground.
    cell.foreground = paletteIndex(raw.fg, true);
    cell.background = paletteIndex(raw.bg, false);
    return cell;
}

std::string ScreenModel::row(int row) const {
    std::string text;
    for (int col = 0; col < width;) {
        const VTermScreenCell raw = rawCell(terminal, row, col);
        text += cell(row, col).text;
        // A wide character fills two columns and is read from the first, so the second is stepped
        // over.
        col += raw.width > 1 ? raw.width : 1;
    }
    // Drops trailing blanks. In a blank row nothing is found, npos + 1 wraps to 0, and the whole
    // text is erased.
    return text.erase(text.find_last_not_of(' ') + 1);
}

std::vector<std::string> ScreenModel::rows() const {
    std::vector<std::string> all;
    for (int r = 0; r < height; ++r) all.push_back(row(r));
    return all;
}

// Counted from 0, like the rows and columns given to cell.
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
