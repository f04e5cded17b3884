#!/usr/bin/env bash
# Both programs started with standard streams closed. The window, with a file, on an X server of
# its own: Qt writes a warning to standard error, which must not reach the X connection. And
# quenlarch-names with standard output closed: the input file must not take its place, and the
# lost output is reported.
# Usage: closed-streams.sh window-program names-program
set -euo pipefail
window=$1 names=$2
work=$(mktemp -d)
xvfb='' app=''
cleanup() {
  [ -z "$app" ] || kill -9 "$app" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
# wait_for TENTHS COMMAND...: true once the command is, false after that many tenths of a second.
wait_for() {
  local tenths=$1
  shift
  for _ in $(seq "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

cd "$work"
cp "$window" Quenlarch
printf '\0abc\0def\0' >in1.ogf
printf 'def\r\nabc\r\n' >expected

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>display 2>xvfb.log &
xvfb=$!
wait_for 200 test -s display || fail "Xvfb took no display: $(cat xvfb.log)"
env -u XDG_RUNTIME_DIR DISPLAY=":$(cat display)" QT_QPA_PLATFORM=xcb ./Quenlarch in1.ogf 2>&- &
app=$!
wait_for 300 test -s Quenlarch.txt || fail "the window wrote no list with standard error closed"
cmp -s Quenlarch.txt expected || fail "list: $(od -An -c Quenlarch.txt)"
echo "the window with standard error closed: passed"

# The names go nowhere: that is a failed output, said once, and the input stays as it was.
status=0
"$names" in1.ogf >&- 2>err || status=$?
[ "$status" = 1 ] && [ "$(cat err)" = "quenlarch-names: Stream write error: Bad file descriptor" ] ||
  fail "quenlarch-names with standard output closed ended with $status: $(cat err)"
printf '\0abc\0def\0' | cmp -s - in1.ogf || fail "the input file was written to"
echo "quenlarch-names with standard output closed: passed"
