#!/usr/bin/env bash
# karvane.exe on Wine's console, in a pseudo-terminal (tmux at 80 by 24): the
# console's own key read, the UTF-8 code page, VT processing, the Ctrl-C
# handler and the restore, which a pipe or a file never reach. Run by
# windows.sh with WINEPREFIX and the rest of Wine's environment set:
#   bash .ci/windows_console.sh WINE KARVANE_EXE
# What Wine cannot show: a real Windows console host (its VT parser, a
# console too old for VT mode, closing the window, a resize), so those stay
# untested (README, "Platforms").
set -euo pipefail
: "${WINEPREFIX:?windows.sh sets the Wine prefix}"
wine=$1
exe=$2
session=karvane-console-$$
# A tmux server of our own: it starts with this environment (Wine's prefix
# and settings), and no other session on the machine sees it.
tmux() { command tmux -L "$session" "$@"; }
scratch=$(mktemp -d)
trap 'tmux kill-server 2>/dev/null || true; rm -rf "$scratch"' EXIT

fail() {
  echo "$*" >&2
  echo "the pane showed:" >&2
  tmux capture-pane -p -t "$session" >&2 || true
  exit 1
}

# waitFor TEXT: until the pane shows TEXT (at most 60 s: Wine starts slowly).
waitFor() {
  local tries=0
  until tmux capture-pane -p -t "$session" | grep -qF -- "$1"; do
    ((++tries < 300)) || fail "the console never showed \"$1\""
    sleep 0.2
  done
}

# start: the game in a fresh pane, under a line the shell printed before it.
start() {
  tmux kill-session -t "$session" 2>/dev/null || true
  tmux new-session -d -s "$session" -x 80 -y 24 -c "$scratch" \
    "printf 'before the game\n'; $(printf '%q ' env "WINEPREFIX=$WINEPREFIX" "WINEDEBUG=${WINEDEBUG:-}" \
      "WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-}" "$wine" "$exe"); echo \"status \$?\"; sleep 600"
  waitFor "Statistics"
}

# The banner comes out as UTF-8 and the colours as colours, not as text.
checkDrawn() {
  local plain
  plain=$(tmux capture-pane -p -t "$session")
  grep -qF "██╗" <<<"$plain" || fail "the banner's block characters did not come through"
  if grep -qF "[47m" <<<"$plain" || grep -qF "[1;34m" <<<"$plain"; then
    fail "control sequences were printed as text"
  fi
}

# The shell's screen is back, with the game's status under it.
checkEnded() {
  waitFor "status $1"
  tmux capture-pane -p -t "$session" | grep -qF "before the game" ||
    fail "the shell's screen did not come back (alternate screen left on)"
  tmux capture-pane -p -t "$session" | grep -qF "Statistics" &&
    fail "the menu stayed on the screen after the end"
  return 0
}

echo "== karvane.exe on Wine's console: cursor keys, Enter on Exit"
start
checkDrawn
# Down selects Load Game: drawn black on white, the console's colours.
tmux send-keys -t "$session" Down
tries=0
until tmux capture-pane -p -e -t "$session" | grep -qE $'\e\\[(30;)?47m[^A-Za-z]*  Load Game|\e\\[30m\e\\[47m  Load Game'; do
  ((++tries < 100)) || fail "Down did not select Load Game"
  sleep 0.2
done
# Up twice wraps to Exit; Enter ends with status 0.
tmux send-keys -t "$session" Up Up Enter
checkEnded 0

echo "== karvane.exe on Wine's console: Ctrl-C"
start
tmux send-keys -t "$session" C-c
# STATUS_CONTROL_C_EXIT (0xC000013A), as the shell sees it: 0x3A.
checkEnded 58
echo "== karvane.exe on Wine's console: names typed, corrected and shown by the game"
start
tmux send-keys -t "$session" Enter
waitFor "3. Back"
tmux send-keys -t "$session" 2
waitFor "Enter Player 1 name:"
tmux send-keys -t "$session" -l "Anx"
tmux send-keys -t "$session" BSpace
tmux send-keys -t "$session" -l "n Bob"
waitFor "Enter Player 1 name: Ann Bob"
tmux send-keys -t "$session" Enter
waitFor "Enter board size"
tmux send-keys -t "$session" -l "4"
tmux send-keys -t "$session" Enter
waitFor "Enable the move hints"
tmux send-keys -t "$session" n
waitFor "Ann's turn"
tmux send-keys -t "$session" C-c
checkEnded 58

echo "== console checks passed"
