// The notice that the window is too small to show a screen whole: which
// screen, what it needs and what the window has, and a key to go on. It comes
// before the screen is first drawn, and again whenever a resize leaves the
// window too small while the screen stands.
#pragma once

#include <string>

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
// notice by itself, and one that leaves it too small tells the new size. The
// window's size then is the screen's, for noticeIfWindowShrank.
void warnIfWindowTooSmall(const WindowNeeds& needs);

// While the screen stands, before a frame that waits for a key (so on
// Windows, where a resize reaches no read, at the next frame) and in the
// drawing that a resize calls: when the window has changed size since the
// screen was last shown whole and is now too small for it, the same notice and
// wait. A key there is taken by the notice, not acted on. True when a notice
// was shown: the caller then draws its screen on a cleared console.
bool noticeIfWindowShrank(const WindowNeeds& needs);

// The same check in the drawing of a line wait (a question under the screen),
// where a key would be typed into the answer and so cannot end a notice: true
// when the window is too small, the notice having been drawn for the question
// to follow it; the caller then draws nothing else. A resize draws the screen
// again once the window fits.
bool drawNoticeAtLineWait(const WindowNeeds& needs);

// Takes the window's size as it is now as the size the screen stands in, so
// that only a later resize is told (for a screen entered without the notice
// before it).
void keepWindowSize();

// `text` with a line break in place of the last space before each line would
// pass `columns` columns on screen, so that no word is split at the window's
// edge; a word longer than a line stays whole. Unchanged when `columns` is 0
// or less (a window whose size cannot be told).
std::string wrapBetweenWords(const std::string& text, int columns);
