#!/usr/bin/env bash
# The Windows build, checked from Linux: cross-compile the game and the tests
# with MinGW-w64 (warnings as errors), drive karvane.exe through a pipe and a
# file to its exit and on Wine's console in a pseudo-terminal, and run the
# tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-mingw

bash .ci/install-packages.sh g++-mingw-w64-x86-64 wine64 googletest tmux

wine=$(command -v wine || command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)

echo "== cross-build"
# Without debug information (it is built to be run, not debugged) and, as
# the other cross builds (.ci/ports.sh), without the precompiled header.
cmake --no-warn-unused-cli -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DKARVANE_WERROR=ON \
  -DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-O2 -DNDEBUG" -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON >/dev/null
cmake --build "$build" -j"${KARVANE_JOBS:-$(nproc)}" --target karvane karvane_tests

# A prefix of our own, made on the first run; no display, no debug chatter,
# and no offer to install the .NET and HTML runtimes a console program never
# needs.
export WINEPREFIX="$PWD/$build/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
unset DISPLAY WAYLAND_DISPLAY

# The first start makes the prefix; its notices are not the tests' output.
[ -d "$WINEPREFIX" ] || "$wine" wineboot --init >/dev/null 2>&1 || true

ci="$PWD/.ci"
exe="$PWD/$build/karvane.exe"
tests="$PWD/$build/tests/karvane_tests.exe"
scratch=$(mktemp -d)
trap 'WINEPREFIX="$WINEPREFIX" "$wineserver" -k 2>/dev/null || true; rm -rf "$scratch"' EXIT
cd "$scratch"

echo "== karvane.exe driven through a pipe and a file"
# Up wraps the selection to Exit and Enter takes it: status 0, Exit drawn
# selected last. The Ctrl-Z byte before them is a key the menu ignores, as on
# POSIX: the input is read in binary mode, where it does not end the input.
selectedExit=$'\e[47m\e[1;38;5;16m  Exit  '
printf '\032\033[A\r' | timeout 60 "$wine" "$exe" >piped.txt
printf '\032\033[A\r' >keys.txt
timeout 60 "$wine" "$exe" <keys.txt >filed.txt
for output in piped.txt filed.txt; do
  if ! grep -qF "$selectedExit" "$output"; then
    echo "karvane.exe did not reach Exit with keys from ${output%.txt}" >&2
    exit 1
  fi
done
# The input ending at the menu ends the program with a failure status.
status=0
timeout 60 "$wine" "$exe" </dev/null >/dev/null || status=$?
if [ "$status" -ne 1 ]; then
  echo "karvane.exe with no input ended with status $status, not 1" >&2
  exit 1
fi

# An answer's line end (LF or CR LF) goes with it, so "N", "N\n" and "N\r\n"
# to the save question behave alike: the menu then sees Up and Enter, not a
# line end taken for Enter that opens New Game again.
for end in '' '\n' '\r\n'; do
  between=${end:-' '}
  printf "\r2Ann${between}Bob${between}4${end}nqY${end}N${end}\033[A\r" |
    timeout 60 "$wine" "$exe" >ends.txt
  if [ "$(grep -o 'NEW GAME' ends.txt | wc -l)" -ne 1 ] || ! grep -qF "$selectedExit" ends.txt; then
    echo "karvane.exe took the line end after an answer (${end:-none}) for a key" >&2
    exit 1
  fi
done

bash "$ci/windows_console.sh" "$wine" "$exe"

echo "== the zip"
# cpack -G ZIP gives one folder holding karvane.exe and the README, and the
# packed karvane.exe runs like the built one.
built=$(dirname "$exe")
(cd "$built" && rm -f karvane-*.zip && cpack -G ZIP >/dev/null)
zips=("$built"/karvane-*.zip)
[ "${#zips[@]}" -eq 1 ] && [ -f "${zips[0]}" ] || { echo "cpack -G ZIP made no single zip" >&2; exit 1; }
mkdir unzipped
(cd unzipped && cmake -E tar xf "${zips[0]}")
contents=$(cd unzipped && find . -type f | sort)
folder=$(basename "${zips[0]}" .zip)
if [ "$contents" != "$(printf './%s/README.md\n./%s/karvane.exe' "$folder" "$folder")" ]; then
  echo "the zip holds other files than karvane.exe and README.md in $folder:" >&2
  echo "$contents" >&2
  exit 1
fi
status=0
printf '\033[A\r' | timeout 60 "$wine" "unzipped/$folder/karvane.exe" >/dev/null || status=$?
if [ "$status" -ne 0 ]; then
  echo "the zipped karvane.exe did not end with status 0 on Exit (status $status)" >&2
  exit 1
fi

echo "== karvane_tests.exe under Wine"
timeout --kill-after=10 600 "$wine" "$tests" --gtest_brief=1

echo "== Windows build passed in ${SECONDS}s"
