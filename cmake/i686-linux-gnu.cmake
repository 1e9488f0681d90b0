# Cross-builds Karvane for 32-bit x86 Linux (Debian: g++-i686-linux-gnu):
#   cmake -S . -B build-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/i686-linux-gnu.cmake
# The 64-bit kernel runs the static programs natively, so ctest runs them as
# they are.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KARVANE_CROSS_TRIPLE i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
