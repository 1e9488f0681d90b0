#!/usr/bin/env bash
# Builds the file loaders' fuzz targets with clang and runs each for a bounded
# time, from a scratch copy of its seed corpus so the repository's stays as it
# is. Any finding (a crash, a sanitizer report, a broken invariant, a leak, a
# hang) fails the run and leaves the input that caused it in build-fuzz.
# KARVANE_FUZZ_SECONDS sets the time per target (default 60).
#
# KARVANE_FUZZ_SEED sets libFuzzer's seed, so a run can be made again (as far
# as its time takes it). Unset, a run by CI (CI set in the environment, or no
# terminal on standard input, as .ci/run runs) takes the fixed seed 1, so the
# same clone fuzzes the same way each time and a change is not failed by a
# finding it has nothing to do with; a run at a terminal takes a fresh seed
# and explores further. The seed is printed either way. A finding, once
# fixed, goes into tests/fuzz/corpus/<target>/, which the test suite replays.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build-fuzz
seconds=${KARVANE_FUZZ_SECONDS:-60}
targets=(saved_game statistics history)
if [ -n "${KARVANE_FUZZ_SEED:-}" ]; then
  seed=$KARVANE_FUZZ_SEED
elif [ -n "${CI:-}" ] || [ ! -t 0 ]; then
  seed=1
else
  seed=$(((RANDOM << 15 | RANDOM) + 1))
fi
echo "== fuzz seed $seed (the same run again: KARVANE_FUZZ_SEED=$seed bash .ci/fuzz.sh)"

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
    -seed="$seed" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/$target-" "$corpus" >"$scratch/$target/log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$scratch/$target/log" >&2
    for artifact in "$findings/$target-"*; do
      [ -e "$artifact" ] || continue
      echo "finding: $artifact, base64:" >&2
      base64 "$artifact" | head -c 4000 >&2
      echo >&2
    done
    echo "fuzz $target failed with status $status (seed $seed); once it is fixed, put the" \
      "finding in tests/fuzz/corpus/$target/ so the test suite keeps it fixed" >&2
    exit 1
  fi
  grep -E "^stat::number_of_executed_units|^Done" "$scratch/$target/log" || true
done
echo "== fuzz passed"
