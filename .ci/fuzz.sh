#!/usr/bin/env bash
# Builds the file loaders' fuzz targets with clang and runs each for a bounded
# time, from a scratch copy of its seed corpus so the repository's stays as it
# is. Any finding (a crash, a sanitizer report, a broken invariant, a leak, a
# hang) fails the run and leaves the input that caused it in build-fuzz.
# KARVANE_FUZZ_SECONDS sets the time per target (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build-fuzz
seconds=${KARVANE_FUZZ_SECONDS:-60}
targets=(saved_game statistics history)

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKARVANE_FUZZ=ON -DKARVANE_TESTS=ON -DKARVANE_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/%/_fuzz}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
findings="$root/$build/fuzz-findings"
rm -rf "$findings"
mkdir -p "$findings"

for target in "${targets[@]}"; do
  echo "== fuzz $target for ${seconds}s"
  corpus="$scratch/$target/corpus"
  mkdir -p "$corpus" "$scratch/$target/tmp"
  cp "tests/fuzz/corpus/$target/"* "$corpus/"
  # The targets work in a folder of their own under TMPDIR, so every path
  # handed to them is absolute.
  status=0
  TMPDIR="$scratch/$target/tmp" "$root/$build/tests/fuzz/${target}_fuzz" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/$target-" "$corpus" >"$scratch/$target/log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$scratch/$target/log" >&2
    for artifact in "$findings/$target-"*; do
      [ -e "$artifact" ] || continue
      echo "finding: $artifact, base64:" >&2
      base64 "$artifact" | head -c 4000 >&2
      echo >&2
    done
    echo "fuzz $target failed with status $status" >&2
    exit 1
  fi
  grep -E "^stat::number_of_executed_units|^Done" "$scratch/$target/log" || true
done
echo "== fuzz passed"
