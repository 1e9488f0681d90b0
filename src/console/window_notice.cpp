#include "console/window_notice.h"

#include <iostream>

#include "console/console.h"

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

void drawNotice(const WindowNeeds& needs, Shortfall shortfall) {
    const bool rows = shortfall == Shortfall::ROWS;
    std::cout << needs.screen << " needs " << (rows ? needs.rows : needs.columns)
              << (rows ? " rows" : " columns") << ", but the terminal has "
              << (rows ? consoleRows() : consoleColumns())
              << ".\nEnlarge the window and press any key, or press any key to " << needs.goOn
              << ".\n";
}

}  // namespace

void warnIfWindowTooSmall(const WindowNeeds& needs) {
    for (Shortfall shown = shortfallOf(needs); shown != Shortfall::NONE;) {
        clearScreen();
        drawNotice(needs, shown);
        Shortfall now = shown;
        const int key = readKey([&] {
            now = shortfallOf(needs);
            if (now != shown) return AfterDrawing::END_WAIT;
            drawNotice(needs, shown);
            return AfterDrawing::WAIT_ON;
        });
        if (key != NO_KEY) return;  // the person goes on as it is
        shown = now;
    }
}
