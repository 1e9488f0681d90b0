# karvane_pty: what the end-to-end tests and the key benchmark need to run a
# program in a pseudo-terminal, found on this system rather than assumed.
# forkpty is declared in <pty.h> on Linux, <util.h> on macOS, NetBSD and
# OpenBSD, <libutil.h> on FreeBSD, and lives in libutil or in the C library;
# pipe2 is missing on macOS. tests/support/pseudo_terminal.h reads the result.
include(CheckIncludeFiles)
include(CheckCXXSourceCompiles)
include(CheckCXXSymbolExists)

add_library(karvane_pty INTERFACE)
target_include_directories(karvane_pty INTERFACE ${CMAKE_CURRENT_LIST_DIR}/../tests)

foreach(header pty.h util.h libutil.h)
  string(MAKE_C_IDENTIFIER "KARVANE_HAVE_${header}" found)
  string(TOUPPER "${found}" found)
  check_include_files("sys/types.h;${header}" ${found} LANGUAGE CXX)
  if(${found})
    target_compile_definitions(karvane_pty INTERFACE ${found})
    set(ptyHeader ${header})
    break()
  endif()
endforeach()
if(NOT ptyHeader)
  message(WARNING "No header declares forkpty here: the pseudo-terminal tests will not build")
  return()
endif()

set(callsForkpty "#include <sys/types.h>
#include <${ptyHeader}>
int main() { int master = -1; return forkpty(&master, nullptr, nullptr, nullptr) < 0; }")
check_cxx_source_compiles("${callsForkpty}" KARVANE_FORKPTY_IN_LIBC)
if(NOT KARVANE_FORKPTY_IN_LIBC)
  set(CMAKE_REQUIRED_LIBRARIES util)
  check_cxx_source_compiles("${callsForkpty}" KARVANE_FORKPTY_IN_LIBUTIL)
  unset(CMAKE_REQUIRED_LIBRARIES)
  if(KARVANE_FORKPTY_IN_LIBUTIL)
    target_link_libraries(karvane_pty INTERFACE util)
  endif()
endif()

check_cxx_symbol_exists(pipe2 "fcntl.h;unistd.h" KARVANE_HAVE_PIPE2)
if(KARVANE_HAVE_PIPE2)
  target_compile_definitions(karvane_pty INTERFACE KARVANE_HAVE_PIPE2)
endif()
