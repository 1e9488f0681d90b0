#!/usr/bin/env bash
# The installed game, checked end to end: the manual page is lint-clean, a
# DESTDIR install lays the game out under its prefix, and the Debian package
# (built from a default configuration and from one with another prefix and
# binary folder) holds the same files, passes lintian, installs with dpkg,
# runs from /usr/games, shows its manual page and removes cleanly.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
build=$PWD/build-package

bash .ci/install-packages.sh cmake g++ make gzip file dpkg-dev lintian groff mandoc man-db
# dpkg installs and removes the package below.
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

scratch=$(mktemp -d)
installed=""
cleanUp() {
  [ -z "$installed" ] || $sudo dpkg --purge karvane >/dev/null || true
  rm -rf "$scratch"
}
trap cleanUp EXIT

fail() {
  echo "$*" >&2
  exit 1
}

# Both linters must print nothing at all; their exit status alone misses
# warnings. The page may be compressed, as the package ships it.
lintManual() {
  local output
  output=$( {
    zcat -f "$1" | groff -man -ww -z
    zcat -f "$1" | mandoc -Tlint -W warning
  } 2>&1) || true
  [ -z "$output" ] || fail "the manual page $1 is not lint-clean:"$'\n'"$(head -20 <<<"$output")"
}

# Up wraps the menu to Exit and Enter takes it; the three files would go in
# the folder the game starts in, so it starts in a scratch one.
runToExit() {
  local status=0
  (cd "$scratch" && printf '\033[A\r' | timeout 30 "$1" >/dev/null) || status=$?
  [ "$status" -eq 0 ] || fail "$1 did not end with status 0 on Exit (status $status)"
}

# configure NAME ARGS...: a fresh build of the game alone, configured with
# ARGS: the binary and the package's compressed files, not the benchmarks,
# which the package does not hold and the test build has built already.
configure() {
  local dir=$build/$1
  shift
  rm -rf "$dir"
  cmake -S "$source" -B "$dir" -DKARVANE_TESTS=OFF "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)" --target karvane karvane_debian_files >/dev/null
}

echo "== manual page"
lintManual doc/karvane.6

echo "== cmake --install into a DESTDIR"
configure usr -DCMAKE_INSTALL_PREFIX=/usr
DESTDIR="$scratch/root" cmake --install "$build/usr" >/dev/null
runToExit "$scratch/root/usr/bin/karvane"
lintManual "$scratch/root/usr/share/man/man6/karvane.6"
# The binary's folder is a cache variable, relative to the prefix.
cmake -S "$source" -B "$build/usr" -DKARVANE_INSTALL_BINDIR=games >/dev/null
DESTDIR="$scratch/games-root" cmake --install "$build/usr" >/dev/null
[ -x "$scratch/games-root/usr/games/karvane" ] || fail "KARVANE_INSTALL_BINDIR=games did not install usr/games/karvane"

echo "== Debian package"
# packageFiles DIR: the file list of the one package built in DIR.
packageFiles() {
  (cd "$1" && rm -f ./*.deb && cpack -G DEB >/dev/null)
  local debs=("$1"/*.deb)
  [ "${#debs[@]}" -eq 1 ] || fail "cpack in $1 made ${#debs[@]} packages"
  dpkg-deb -c "${debs[0]}" | awk '{print $NF}' | sort
}
configure default
expected=$(printf '%s\n' ./usr/ ./usr/games/ ./usr/games/karvane ./usr/share/ \
  ./usr/share/doc/ ./usr/share/doc/karvane/ ./usr/share/doc/karvane/changelog.gz \
  ./usr/share/man/ ./usr/share/man/man6/ ./usr/share/man/man6/karvane.6.gz | sort)
[ "$(packageFiles "$build/default")" = "$expected" ] ||
  fail "the package from a default build holds other files than expected:"$'\n'"$(packageFiles "$build/default")"
# The package's layout does not follow the build's own prefix or binary folder.
configure elsewhere -DCMAKE_INSTALL_PREFIX=/opt/karvane -DKARVANE_INSTALL_BINDIR=libexec
[ "$(packageFiles "$build/elsewhere")" = "$expected" ] ||
  fail "the package followed the build's prefix or binary folder"
deb=$(echo "$build"/default/*.deb)

for field in Package:karvane Section:games Priority:optional; do
  [ "$(dpkg-deb -f "$deb" "${field%%:*}")" = "${field#*:}" ] || fail "the package's ${field%%:*} is not ${field#*:}"
done
for dependency in libc6 libstdc++6 libgcc-s1; do
  dpkg-deb -f "$deb" Depends | grep -qw "$dependency" || fail "the package does not depend on $dependency"
done
mkdir "$scratch/deb"
dpkg-deb -x "$deb" "$scratch/deb"
file "$scratch/deb/usr/games/karvane" | grep -q ", stripped" || fail "the packaged binary is not stripped"
lintManual "$scratch/deb/usr/share/man/man6/karvane.6.gz"

echo "== lintian"
# No licence is chosen yet, so the copyright tags are the only ones allowed.
report=$(lintian --fail-on none "$deb" 2>/dev/null)
echo "$report"
if grep -E '^[EW]: ' <<<"$report" | grep -Ev '^[EW]: karvane: [a-z0-9-]*copyright[a-z0-9-]*( |$)' >/dev/null; then
  fail "lintian reports errors or warnings beyond the copyright tags"
fi

echo "== install, run and remove the package"
$sudo dpkg -i "$deb" >/dev/null
installed=yes
runToExit /usr/games/karvane
manual=$(MANWIDTH=80 man --warnings -l /usr/share/man/man6/karvane.6.gz 2>"$scratch/man-warnings")
[ ! -s "$scratch/man-warnings" ] || fail "man -l warns:"$'\n'"$(cat "$scratch/man-warnings")"
for heading in NAME SYNOPSIS DESCRIPTION ENVIRONMENT FILES "EXIT STATUS"; do
  grep -q "^$heading\$" <<<"$manual" || fail "man -l did not render the section $heading"
done
$sudo dpkg --purge karvane >/dev/null
installed=""
[ ! -e /usr/games/karvane ] || fail "removing the package left /usr/games/karvane"
dpkg-query -W karvane >/dev/null 2>&1 && fail "the package is still known to dpkg after removal"

echo "== package checks passed in ${SECONDS}s"
