# Cross-builds Karvane for another Linux machine with Debian's cross compiler
# for KARVANE_CROSS_TRIPLE (set by the toolchain file that includes this one,
# e.g. i686-linux-gnu.cmake). The programs are linked statically, so they run
# on this machine without the target's loader and libraries installed: the
# 64-bit kernel runs an i686 program natively, qemu-user runs any other.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${KARVANE_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${KARVANE_CROSS_TRIPLE}-g++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Libraries and headers come from the target's tree only, never the host's;
# programs (the compilers, the tools) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${KARVANE_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
