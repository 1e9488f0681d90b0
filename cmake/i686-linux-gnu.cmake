# Cross-builds Karvane for 32-bit x86 Linux (Debian: g++-i686-linux-gnu):
#   cmake -S . -B build-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/i686-linux-gnu.cmake
# The programs name the cross package's loader and libraries, so the 64-bit
# kernel runs them as they are and ctest needs no emulator. (Linked
# dynamically, not statically, so that a test can interpose a C library call.)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KARVANE_CROSS_TRIPLE i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-Wl,--dynamic-linker=${KARVANE_CROSS_ROOT}/lib/ld-linux.so.2 -Wl,-rpath,${KARVANE_CROSS_ROOT}/lib")
