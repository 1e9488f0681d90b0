# Cross-builds Karvane for another Linux machine with Debian's cross compiler
# for KARVANE_CROSS_TRIPLE (set by the toolchain file that includes this one,
# e.g. i686-linux-gnu.cmake). The target's C and C++ libraries are Debian's
# cross packages under /usr/KARVANE_CROSS_TRIPLE, so a program built here runs
# on this machine with no multiarch libraries installed: the 64-bit kernel runs
# an i686 program natively, qemu-user runs any other.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${KARVANE_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${KARVANE_CROSS_TRIPLE}-g++)
set(KARVANE_CROSS_ROOT /usr/${KARVANE_CROSS_TRIPLE})

# Libraries and headers come from the target's tree only, never the host's;
# programs (the compilers, the tools) from the host.
set(CMAKE_FIND_ROOT_PATH ${KARVANE_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
