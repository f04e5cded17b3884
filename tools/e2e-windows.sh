#!/usr/bin/env bash
# One end-to-end run of the real Quenlarch.exe under Wine: press OK, type a fixture's path into
# the open dialog, confirm, compare the list file written beside the program, then close the
# window and expect a clean exit; then started with a file, and with two files, which it does not
# read. A screenshot of the window is left in build/windows for a person to look at.
# Usage: tools/e2e-windows.sh [Quenlarch.exe]   (default: the build in build/windows)
set -euo pipefail
exe=${1:+$(realpath "$1")}
cd "$(dirname "$0")/.."
exe=${exe:-$PWD/build/windows/app/Quenlarch.exe}
[ -f "$exe" ] || { echo "e2e-windows: no program at $exe; build first" >&2; exit 1; }
screenshot=$PWD/build/windows/e2e-window.png

source tools/wine-session.sh
start_display
use_wine_prefix "$PWD/build/windows/wineprefix"

fail() {
  echo "e2e-windows: $*" >&2
  [ -s "${dir:-}/wine.log" ] && cat "$dir/wine.log" >&2
  exit 1
}

# wait_for SECONDS WHAT COMMAND...: retries the command once a second. The waits are generous: a
# first start under Wine on a loaded machine takes minutes, and CI allows 90.
wait_for() {
  local limit=$1 what=$2
  shift 2
  for ((second = 0; second < limit; second++)); do
    "$@" && return 0
    sleep 1
  done
  fail "no $what after ${limit}s"
}

window_named() { xdotool search --name "^$1\$" 2>/dev/null | head -1; }
has_window() { [ -n "$(window_named "$1")" ]; }

dir=$(mktemp -d /tmp/quenlarch-e2e.XXXXXX)
at_exit "rm -rf '$dir'"
cp "$exe" "$dir/"
# Names abc and def close the file, behind a pair of zero bytes that ends the block.
printf '\x05\x00\x00\x00abc\x00def\x00' >"$dir/model.ogf"
printf 'def\r\nabc\r\n' >"$dir/expected.txt"
windows_path="Z:${dir//\//\\}\\model.ogf"

(cd "$dir" && exec wine Quenlarch.exe 2>"$dir/wine.log") &
app=$!
at_exit "kill $app 2>/dev/null || true"

wait_for 900 "window titled Quenlarch" has_window Quenlarch
window=$(window_named Quenlarch)
sleep 1  # let it paint
import -window root "$screenshot" && echo "Screenshot of the window: $screenshot"

# OK's centre in the client area: left 123, top 23, 75 x 25 at 96 DPI, Wine's default.
xdotool mousemove --window "$window" 160 35 click 1
wait_for 300 "open dialog" has_window Open
xdotool type --delay 20 "$windows_path" 2>/dev/null
xdotool key Return 2>/dev/null

wait_for 300 "list file beside the program" test -f "$dir/Quenlarch.txt"
cmp "$dir/expected.txt" "$dir/Quenlarch.txt" ||
  fail "the list file holds $(od -An -tx1 "$dir/Quenlarch.txt")"

xdotool mousemove --window "$window" 50 10 click 1  # the window takes the keys
xdotool key --window "$window" alt+F4 2>/dev/null
program_ended() { ! kill -0 "$app" 2>/dev/null; }
wait_for 300 "end of the program after closing its window" program_ended
status=0
wait "$app" || status=$?
[ "$status" = 0 ] || fail "the program ended with status $status"
echo "e2e-windows: the list file is right and the program closed cleanly"

# run_with_file_argument FILE EXPECTED: started with the file, as Explorer's "Open with" starts
# it, the program shows its window and writes that file's names without being asked.
run_with_file_argument() {
  local input=$1 expected=$2
  rm -f "$dir/Quenlarch.txt"
  (cd "$dir" && LC_ALL=C.UTF-8 exec wine Quenlarch.exe "Z:${input//\//\\}" 2>>"$dir/wine.log") &
  local started=$!
  at_exit "kill $started 2>/dev/null || true"
  wait_for 900 "window titled Quenlarch" has_window Quenlarch
  wait_for 300 "list file from the file argument" test -f "$dir/Quenlarch.txt"
  cmp "$expected" "$dir/Quenlarch.txt" ||
    fail "after $input the list file holds $(od -An -tx1 "$dir/Quenlarch.txt")"
  kill "$started"
  wait "$started" 2>/dev/null || true
  echo "e2e-windows: the list file of $(basename "$input") is right"
}
# A path that is not ASCII.
cp "$dir/model.ogf" "$dir/модель ✓.ogf"
run_with_file_argument "$dir/модель ✓.ogf" "$dir/expected.txt"
# A name with a trailing dot, beside its trimmed sibling: the one named is read.
printf '\0alpha\0' >"$dir/td.ogf"
printf '\0bravo\0' >"$dir/td.ogf."
printf 'bravo\r\n' >"$dir/bravo.txt"
run_with_file_argument "$dir/td.ogf." "$dir/bravo.txt"

# Two files at once, as Explorer passes several files dropped on the program: neither is read,
# the list stays as it was, and an error box says so beside the window.
printf 'old\r\n' >"$dir/Quenlarch.txt"
(cd "$dir" && exec wine Quenlarch.exe "Z:${dir//\//\\}\\model.ogf" "Z:${dir//\//\\}\\td.ogf" \
  2>>"$dir/wine.log") &
started=$!
at_exit "kill $started 2>/dev/null || true"
box_beside_window() { [ "$(xdotool search --onlyvisible --name '^Quenlarch$' 2>/dev/null | wc -l)" -ge 2 ]; }
wait_for 900 "error box beside the window" box_beside_window
sleep 2 # what a command would have written by now
[ "$(od -An -tx1 "$dir/Quenlarch.txt")" = "$(printf 'old\r\n' | od -An -tx1)" ] ||
  fail "after two files the list file holds $(od -An -tx1 "$dir/Quenlarch.txt")"
kill "$started"
wait "$started" 2>/dev/null || true
echo "e2e-windows: two files at once read neither and keep the list"
