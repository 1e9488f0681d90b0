#!/usr/bin/env bash
# Fails when a file under src/ includes a project header from a folder its
# own folder may not use. The arrows point one way:
#   shell -> play, records, console
#   play -> rules, console, records
#   records -> rules, console
#   console -> rules (the board view only)
#   rules -> nothing
# A project include always names its folder ("rules/game.h"), so one with no
# folder, or from outside src/, fails too.
#
# The platforms' files (terminal_*.cpp, file_system_*.cpp) implement a seam
# and call nothing above it: of the project they include only their seam and
# the few headers beneath it that a signal handler needs (the control
# sequences, the key codes, the byte decoder, the pending temporary, the
# crash signals). Never console.h, nor the key reader or any other header of
# the input.
set -euo pipefail
cd "$(dirname "$0")/.."

platformHeaders=" console/terminal.h console/control_sequences.h console/key_codes.h"
platformHeaders+=" console/key_decoder.h console/pending_file.h console/crash_signals.h"
platformHeaders+=" records/file_system.h "

declare -A allowed=(
  [rules]="rules"
  [console]="console rules"
  [records]="records console rules"
  [play]="play records console rules"
  [shell]="shell play records console"
)

failures=0
while IFS= read -r -d '' file; do
  layer=${file#src/}
  layer=${layer%%/*}
  if [ -z "${allowed[$layer]+set}" ]; then
    echo "$file: src/$layer is not a known folder" >&2
    failures=$((failures + 1))
    continue
  fi
  while IFS=: read -r line quote header; do
    folder=${header%%/*}
    [ "$folder" != "$header" ] || folder=""
    # <...> names a system header unless it starts with one of our folders.
    if [ "$quote" = "<" ] && [ -z "${allowed[${folder:-none}]+set}" ]; then continue; fi
    if [[ " ${allowed[$layer]} " != *" $folder "* ]]; then
      echo "$file:$line: $layer may not include \"$header\"" >&2
      failures=$((failures + 1))
    elif [ "$layer" = console ] && [ "$folder" = rules ] && [[ "$file" != src/console/board_view.* ]]; then
      echo "$file:$line: of console, only the board view may include \"$header\"" >&2
      failures=$((failures + 1))
    elif [[ "$file" =~ ^src/(console/terminal|records/file_system)_[a-z]+\.cpp$ ]] &&
      [ "$quote" = '"' ] && [[ "$platformHeaders" != *" $header "* ]]; then
      echo "$file:$line: a platform's file may not include \"$header\" (nothing above its seam)" >&2
      failures=$((failures + 1))
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$file" |
    sed -E 's/^([0-9]+):[^"<]*(["<])([^">]*)[">].*/\1:\2:\3/')
done < <(find src -name '*.cpp' -print0 -o -name '*.h' -print0)

if [ "$failures" -ne 0 ]; then
  echo "== include direction: $failures include(s) against the arrows" >&2
  exit 1
fi
echo "== include direction passed"
