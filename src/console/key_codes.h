// The key codes every screen reads, named once: a code per key, and a
// cursor or editing key as a prefix and a second code.
#pragma once

constexpr int KEY_PREFIX = 224;  // first of a pair; a raw 0 also opens one
constexpr int KEY_NULL_PREFIX = 0;
constexpr int KEY_UP = 72;
constexpr int KEY_DOWN = 80;
constexpr int KEY_LEFT = 75;
constexpr int KEY_RIGHT = 77;
constexpr int KEY_HOME = 71;
constexpr int KEY_END = 79;
constexpr int KEY_PAGE_UP = 73;
constexpr int KEY_PAGE_DOWN = 81;
constexpr int KEY_INSERT = 82;
constexpr int KEY_DELETE = 83;
constexpr int KEY_UNMAPPED = 255;  // second code of any key no screen uses
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESC = 27;
inline bool isKeyPrefix(int code) {
    return code == KEY_PREFIX || code == KEY_NULL_PREFIX;
}
