// The notice before a screen that the window is too small to show whole:
// which screen, what it needs and what the window has, and a key to go on.
#pragma once

// What a screen needs of the window, and how its notice names it.
struct WindowNeeds {
    const char* screen;  // "This board", "The leaderboard"
    int rows;            // 0: any number
    int columns;
    const char* goOn;  // "play as it is": what a key does at the notice
};

// Before `needs.screen` is first drawn: when the window is known and too
// short, then when it is too narrow, says so and waits. A key goes on at once
// with the window as it is; a resize that makes the window big enough ends the
// notice by itself, and one that leaves it too small tells the new size.
void warnIfWindowTooSmall(const WindowNeeds& needs);
