# Cross-builds Karvane for 64-bit Windows with MinGW-w64 from a Linux host:
#   cmake -S . -B build-mingw -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# The posix thread model gives std::thread and std::this_thread their full
# standard library support.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KARVANE_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KARVANE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KARVANE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KARVANE_MINGW_PREFIX}-windres)

# Libraries and headers come from the target's tree only, never the host's;
# programs (the compilers, the tools) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${KARVANE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs the Windows programs under Wine when it is there: `wine` on the
# path, or Debian's wine64, which its package puts outside it.
find_program(KARVANE_WINE NAMES wine wine64 PATHS /usr/lib/wine)
if(KARVANE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KARVANE_WINE})
endif()
