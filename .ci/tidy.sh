#!/usr/bin/env bash
# Runs clang-tidy with the checked-in .clang-tidy over every source of the
# game, the tests, the fuzz targets and the benchmarks, in parallel; any
# finding fails. It needs only the compile commands, so the build folder is
# configured, not built: with clang, as the fuzz targets are only configured
# there, and without the tests' precompiled header, which would have to be
# built first.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-tidy

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DKARVANE_FUZZ=ON \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON >/dev/null
tidy=$(command -v run-clang-tidy-14 || command -v run-clang-tidy)
log="$build/tidy.log"
status=0
"$tidy" -p "$build" -j "$(nproc)" -quiet "$PWD/(src|tests|bench)/" >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  # The findings without their colour codes, each with its source lines.
  sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E -A3 "(warning|error): " >&2 || cat "$log" >&2
  echo "== clang-tidy found the problems above" >&2
  exit 1
fi
echo "== clang-tidy passed"
