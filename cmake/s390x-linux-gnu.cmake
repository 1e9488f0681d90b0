# Cross-builds Karvane for 64-bit big-endian IBM Z Linux (Debian:
# g++-s390x-linux-gnu), whose programs ctest runs under qemu-user with the
# cross package's loader and libraries:
#   cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/s390x-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(KARVANE_CROSS_TRIPLE s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

find_program(KARVANE_QEMU qemu-s390x)
if(KARVANE_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KARVANE_QEMU} -L ${KARVANE_CROSS_ROOT})
endif()
