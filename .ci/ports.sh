#!/usr/bin/env bash
# The same sources on machines other than CI's own x86-64 with g++ and
# libstdc++: clang with libc++ (the whole suite), 32-bit x86 (i686) whose unit
# tests the 64-bit kernel runs natively, and big-endian IBM Z (s390x) whose
# unit tests run under qemu-user. The cross builds take the target's C and
# C++ libraries from Debian's cross packages, so neither needs multiarch
# libraries installed; they leave the end-to-end tests out (KARVANE_SKIP_E2E),
# since libvterm is not installed for their targets. Warnings are errors in
# every build.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash .ci/install-packages.sh cmake make clang libc++-14-dev libc++abi-14-dev googletest \
  libvterm-dev pkg-config g++-i686-linux-gnu g++-s390x-linux-gnu qemu-user

echo "== clang with libc++: every test"
# No other flag: GoogleTest is built from its sources, since the installed one
# is built for libstdc++, and the benchmarks are left out.
cmake -S . -B build-libcxx -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-stdlib=libc++ \
  -DKARVANE_WERROR=ON >/dev/null
cmake --build build-libcxx -j"$jobs"
ctest --test-dir build-libcxx --output-on-failure --no-tests=error -j"$jobs"

# crossBuild ARCH: the game and its unit tests for ARCH, built and run.
crossBuild() {
  local build=build-$1
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="cmake/$1-linux-gnu.cmake" -DKARVANE_SKIP_E2E=ON \
    -DKARVANE_WERROR=ON | grep -F KARVANE_SKIP_E2E
  cmake --build "$build" -j"$jobs" --target karvane karvane_tests
  ctest --test-dir "$build" --output-on-failure --no-tests=error
}

echo "== i686 (32-bit x86): the unit tests, run natively"
crossBuild i686

echo "== s390x (big-endian): the unit tests, under qemu-user"
crossBuild s390x

echo "== ports passed in ${SECONDS}s"
