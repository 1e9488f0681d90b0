# karvane_linked_package(PACKAGE TARGET SOURCE) finds an installed PACKAGE and
# sets KARVANE_<PACKAGE>_LINKS when a program made of SOURCE links against its
# TARGET with this build's compiler and flags. Finding is not enough: a
# GoogleTest or Google Benchmark built for libstdc++ is found by a build with
# libc++ (clang's -stdlib=libc++) or by a cross compiler, and fails only at the
# link.
include(CheckCXXSourceCompiles)

function(karvane_linked_package package target source)
  find_package(${package} QUIET)
  if(NOT ${package}_FOUND OR NOT TARGET ${target})
    # Not cached, so a package installed later is checked at the next configure.
    unset(KARVANE_${package}_LINKS CACHE)
    set(KARVANE_${package}_LINKS OFF PARENT_SCOPE)
    return()
  endif()
  set(CMAKE_REQUIRED_LIBRARIES ${target})
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("${source}" KARVANE_${package}_LINKS)
endfunction()
