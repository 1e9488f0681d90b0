#!/usr/bin/env bash
# The same sources on machines other than CI's own x86-64: 32-bit x86 (i686)
# whose unit tests the 64-bit kernel runs natively, and big-endian IBM Z
# (s390x) whose unit tests run under qemu-user. (clang with libc++ is the
# sanitizer build's, in .ci/run.) The cross builds take the target's C and
# C++ libraries from Debian's cross packages, so neither needs multiarch
# libraries installed; they leave the end-to-end tests out (KARVANE_SKIP_E2E),
# since libvterm is not installed for their targets. Warnings are errors in
# every build. The s390x build is compiled as C++20, which no other build is,
# so a change that only C++17 accepts fails here at no extra cost.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${KARVANE_JOBS:-$(nproc)}

bash .ci/install-packages.sh cmake make googletest g++-i686-linux-gnu g++-s390x-linux-gnu qemu-user

# The cross builds compile as they always have, without the tests'
# precompiled header: with it, GCC 12 under C++20 warns falsely of bounds in
# std::string's operator+.
# crossBuild ARCH [CMAKE OPTION...]: the game and its unit tests for ARCH,
# built and run.
crossBuild() {
  local build=build-$1
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="cmake/$1-linux-gnu.cmake" -DKARVANE_SKIP_E2E=ON \
    -DKARVANE_WERROR=ON -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON "${@:2}" | grep -F KARVANE_SKIP_E2E
  cmake --build "$build" -j"$jobs" --target karvane karvane_tests
  ctest --test-dir "$build" --output-on-failure --no-tests=error
}

echo "== i686 (32-bit x86): the unit tests, run natively"
crossBuild i686

echo "== s390x (big-endian), as C++20: the unit tests, under qemu-user"
crossBuild s390x -DCMAKE_CXX_STANDARD=20

echo "== ports passed in ${SECONDS}s"
