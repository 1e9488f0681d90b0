// Loaded into the game by a test (LD_PRELOAD): the game's stack overflows at
// its first rename, as a recursion without end would make it, so a test can
// see what a crash on an exhausted stack leaves of the terminal.

#include <cstddef>

namespace {

// Never equal to a depth, but the compiler cannot know that, so the
// recursion is neither refused as endless nor turned into a loop.
volatile int endAtDepth = -1;

int deeper(int depth) {
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    if (depth == endAtDepth) return frame[0];
    return deeper(depth + 1) + frame[0];
}

}  // namespace

extern "C" int rename(const char*, const char*) {
    return deeper(0);
}
