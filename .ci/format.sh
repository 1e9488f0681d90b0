#!/usr/bin/env bash
# Fails when a source file differs from what the checked-in .clang-format
# makes of it; `clang-format -i FILE` fixes one. Every C++ file git knows of
# (committed or not yet, but never an ignored build folder) is checked.
set -euo pipefail
cd "$(dirname "$0")/.."

format=$(command -v clang-format-14 || command -v clang-format)
git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' |
  xargs -0 "$format" --dry-run -Werror
echo "== format passed"
