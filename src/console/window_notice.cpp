#include "console/window_notice.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "console/console.h"
#include "console/printable.h"
#include "console/text_width.h"

namespace {

enum class Shortfall { NONE, ROWS, COLUMNS };

// Rows before columns: a window too short scrolls away whatever a second
// notice would say about its width. A size that cannot be told is no shortfall.
Shortfall shortfallOf(const WindowNeeds& needs) {
    const int rows = consoleRows();
    if (rows > 0 && rows < needs.rows) return Shortfall::ROWS;
    const int columns = consoleColumns();
    if (columns > 0 && columns < needs.columns) return Shortfall::COLUMNS;
    return Shortfall::NONE;
}

// The window's size when the screen in view was last shown whole, whether it
// fitted or the person chose to go on as it is.
struct WindowSize {
    int rows = 0;
    int columns = 0;
    bool operator==(const WindowSize& other) const {
        return rows == other.rows && columns == other.columns;
    }
};

WindowSize keptSize;

WindowSize sizeNow() {
    return {consoleRows(), consoleColumns()};
}

// The notice's first sentence: what the screen needs and what the window has.
std::string shortfallText(const WindowNeeds& needs, Shortfall shortfall) {
    const bool rows = shortfall == Shortfall::ROWS;
    return std::string(needs.screen) + " needs " +
           std::to_string(rows ? needs.rows : needs.columns) + (rows ? " rows" : " columns") +
           ", but the terminal has " + std::to_string(rows ? consoleRows() : consoleColumns()) +
           ".\n";
}

void drawNotice(const WindowNeeds& needs, Shortfall shortfall) {
    std::cout << wrapBetweenWords(shortfallText(needs, shortfall) +
                                      "Enlarge the window and press any key, or press any key to " +
                                      needs.goOn + ".\n",
                                  consoleColumns());
}

// The notice and its wait, from a too-small window until a key or a resize
// that makes the window big enough; then the size is the screen's. The key is
// taken whole, a cursor key's second code too, so the screen acts on none of it.
void showNotice(const WindowNeeds& needs, Shortfall shown) {
    while (shown != Shortfall::NONE) {
        clearScreen();
        drawNotice(needs, shown);
        Shortfall now = shown;
        const auto redraw = [&] {
            now = shortfallOf(needs);
            if (now != shown) return AfterDrawing::END_WAIT;
            drawNotice(needs, shown);
            return AfterDrawing::WAIT_ON;
        };
        const int key = readKey(redraw);
        if (isKeyPrefix(key)) readKey(redraw);
        if (key != NO_KEY) break;  // the person goes on as it is
        shown = now;
    }
    keptSize = sizeNow();
}

}  // namespace

void warnIfWindowTooSmall(const WindowNeeds& needs) {
    showNotice(needs, shortfallOf(needs));
}

bool noticeIfWindowShrank(const WindowNeeds& needs) {
    if (sizeNow() == keptSize) return false;
    const Shortfall shortfall = shortfallOf(needs);
    showNotice(needs, shortfall);
    return shortfall != Shortfall::NONE;
}

bool drawNoticeAtLineWait(const WindowNeeds& needs) {
    if (sizeNow() == keptSize) return false;
    const Shortfall shortfall = shortfallOf(needs);
    if (shortfall == Shortfall::NONE) return false;
    std::cout << wrapBetweenWords(
        shortfallText(needs, shortfall) + "Enlarge the window, or answer as it is.\n",
        consoleColumns());
    return true;
}

void keepWindowSize() {
    keptSize = sizeNow();
}

std::string wrapBetweenWords(const std::string& text, int columns) {
    if (columns <= 0) return text;
    std::string out = text;
    std::size_t lineStart = 0;
    std::size_t lastSpace = std::string::npos;  // in the line so far
    for (std::size_t i = 0; i < out.size();) {
        const std::size_t length = std::max<std::size_t>(utf8Length(out, i), 1);
        if (out[i] == '\n') {
            lineStart = i + 1;
            lastSpace = std::string::npos;
        } else if (out[i] == ' ') {
            lastSpace = i;  // a space at the edge breaks there when a word follows
        } else if (lastSpace != std::string::npos &&
                   textColumns(std::string_view(out).substr(lineStart, i + length - lineStart)) >
                       columns) {
            out[lastSpace] = '\n';
            lineStart = lastSpace + 1;
            lastSpace = std::string::npos;
        }
        i += length;
    }
    return out;
}
