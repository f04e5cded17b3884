#!/usr/bin/env bash
# The real program in a real X server: press OK, type a fixture's path into the open dialog,
# confirm, compare the list file's bytes, open the dialog once more and cancel it, then close the
# window and expect a clean exit, with nothing written into the fresh home folder that it ran
# with. Then a window closed while its command reads: a failure still shows its box, which stays
# until answered, and the program ends with status 1; a success writes the list and ends with 0.
# Usage: tools/e2e-linux.sh [build-dir] [screenshot.png]
set -euo pipefail
build=${1:+$(realpath "$1")}
screenshot=${2:+$(realpath -m "$2")}
cd "$(dirname "$0")/.."
build=${build:-$PWD/build/linux}

fail() {
  echo "e2e: FAILED: $*" >&2
  [ -s "${work:-}/app.log" ] && sed 's/^/e2e: program: /' "$work/app.log" >&2
  exit 1
}
step() { echo "e2e: $*"; }

# wait_for SECONDS WHAT COMMAND...: retries the command until it succeeds.
wait_for() {
  local seconds=$1 what=$2
  local deadline=$((SECONDS + seconds))
  shift 2
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "timed out after $seconds s waiting for $what"
    [ -z "${app:-}" ] || kill -0 "$app" 2>/dev/null || fail "the program ended while waiting for $what"
    sleep 0.1
  done
}

# expect_end SECONDS STATUS: the program ends within the time, with that exit status.
expect_end() {
  local deadline=$((SECONDS + $1)) status=0
  until ! kill -0 "$app" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the program did not end after its window was closed"
    sleep 0.1
  done
  wait "$app" || status=$?
  app=''
  [ "$status" = "$2" ] || fail "the program ended with status $status, expected $2"
}

# close_window WINDOW: asks the window to close as a window manager would, with WM_DELETE_WINDOW.
close_window() {
python3 - "$1" <<'PY'
import ctypes
import sys

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                           ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]  # XEvent's full size


display = x11.XOpenDisplay(None)
window = int(sys.argv[1])
event = ClientMessage(type=33, window=window, format=32,  # 33: ClientMessage
                      message_type=x11.XInternAtom(display, b"WM_PROTOCOLS", 0))
event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x11.XCloseDisplay(display)  # flushes the request
PY
}

for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (tools/install-deps.sh installs it)"
done
[ -x "$build/app/Quenlarch" ] || fail "no program at $build/app/Quenlarch; build first"

source tools/xvfb.sh

# A copy of the program, so that its list file appears in a folder of our own.
mkdir -p "$work/bin" "$work/input" "$work/runtime" "$work/home"
chmod 700 "$work/runtime"
preload=$build/tests/qt/libslow_read.so
[ -f "$preload" ] || fail "no $preload; build the tests first"
cp "$build/app/Quenlarch" "$work/bin/"
list="$work/bin/Quenlarch.txt"
fixture="$work/input/model.ogf"
printf '\005\000\000\000abc\000def\000' >"$fixture"
printf 'def\r\nabc\r\n' >"$work/expected.txt"

step "starting Xvfb"
start_xvfb || fail "no X server"

step "starting the program on $DISPLAY"
# Nothing of a desktop session reaches it: no Wayland display to open instead of ours.
# A home folder of its own, which must stay empty: the program keeps no settings.
env -u QT_QPA_PLATFORM -u QT_QPA_PLATFORMTHEME -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION \
  -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE -u QT_SCALE_FACTOR -u QT_FONT_DPI \
  -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME HOME="$work/home" \
  LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$work/runtime" \
  "$work/bin/Quenlarch" >"$work/app.log" 2>&1 &
app=$!

visible_windows() { xdotool search --onlyvisible --pid "$app" 2>/dev/null || true; }
window_named() { xdotool search --onlyvisible --pid "$app" --name "^$1\$" 2>/dev/null | head -1; }
has_window() { [ -n "$(window_named "$1")" ]; }

wait_for 20 "the main window" has_window Quenlarch
main=$(window_named Quenlarch)
eval "$(xdotool getwindowgeometry --shell "$main")"
step "main window $main at $X,$Y, ${WIDTH}x$HEIGHT"
if [ "$WIDTH" != 201 ] || [ "$HEIGHT" != 57 ]; then
  fail "client size ${WIDTH}x$HEIGHT, expected 201x57"
fi
if [ "$X" != $(((1024 - 201) / 2)) ] || [ "$Y" != $(((768 - 57) / 2)) ]; then
  fail "window at $X,$Y is not centred on the 1024x768 desktop"
fi
sleep 0.5  # let it paint before the picture
[ -z "$screenshot" ] || import -window root "$screenshot"

step "pressing OK"
xdotool mousemove --window "$main" $((123 + 75 / 2)) $((23 + 25 / 2)) click 1
dialog_open() { visible_windows | grep -qvx "$main"; }
wait_for 20 "the open dialog" dialog_open
dialog=$(visible_windows | grep -vx "$main" | head -1)
[ -z "$screenshot" ] || import -window root "${screenshot%.png}-dialog.png"

step "typing $fixture into the dialog"
xdotool windowfocus --sync "$dialog"
xdotool type --delay 20 "$fixture"
sleep 0.3
xdotool key Return
dialog_closed() { ! dialog_open; }
wait_for 20 "the dialog to close" dialog_closed
wait_for 20 "the list file" test -e "$list"
cmp -s "$list" "$work/expected.txt" ||
  fail "list file bytes: $(od -An -c "$list" | tr -s ' '), expected: $(od -An -c "$work/expected.txt" | tr -s ' ')"
step "list file matches"

sleep 1  # past the pause, so that the window is idle again
step "opening the dialog again and cancelling it"
xdotool mousemove --window "$main" $((123 + 75 / 2)) $((23 + 25 / 2)) click 1
wait_for 20 "the open dialog" dialog_open
dialog=$(visible_windows | grep -vx "$main" | head -1)
xdotool windowfocus --sync "$dialog"
xdotool key Escape
wait_for 20 "the dialog to close" dialog_closed

step "closing the window"
close_window "$main"
expect_end 10 0
written=$(find "$work/home" -mindepth 1)
[ -z "$written" ] || fail "the program wrote into its home folder: $written"
step "the home folder holds nothing new"

# Started with a file, as a file manager's "Open with" starts it, the program shows its window
# and writes that file's names without being asked.
run_with_file_argument() {
  local input="$work/input/модель ✓.ogf"
  cp "$fixture" "$input"
  rm -f "$list"
  step "starting the program with $input"
  env -u QT_QPA_PLATFORM -u QT_QPA_PLATFORMTHEME -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION \
    LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$work/runtime" \
    "$work/bin/Quenlarch" "$input" >"$work/app.log" 2>&1 &
  app=$!
  wait_for 20 "the main window" has_window Quenlarch
  wait_for 20 "the list file" test -e "$list"
  cmp -s "$list" "$work/expected.txt" ||
    fail "list file bytes: $(od -An -c "$list" | tr -s ' ') after the file argument"
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=''
  step "the file argument's list file matches"
}
run_with_file_argument

# close_during_read NAME STATUS: starts the program with a file whose reads each take a few
# seconds, closes the window while it reads, and expects the program to end with STATUS; a read
# that then fails must show its box first, which stays until it is answered.
close_during_read() {
  local input="$work/input/$1" expected_status=$2
  cp "$fixture" "$input"
  printf 'old\r\n' >"$list"
  step "starting the program with $input, its reads slowed down"
  env -u QT_QPA_PLATFORM -u QT_QPA_PLATFORMTHEME -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION \
    LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$work/runtime" LD_PRELOAD="$preload" \
    "$work/bin/Quenlarch" "$input" >"$work/app.log" 2>&1 &
  app=$!
  wait_for 20 "the main window" has_window Quenlarch
  main=$(window_named Quenlarch)
  sleep 1 # the command has started, and waits in its first read
  step "closing the window while it reads"
  close_window "$main"
  if [ "$expected_status" != 0 ]; then
    other_window() { visible_windows | grep -qvx "$main"; }
    wait_for 20 "the error box" other_window
    box=$(visible_windows | grep -vx "$main" | head -1)
    sleep 3 # a box that ends with the loop would be gone by now
    kill -0 "$app" 2>/dev/null || fail "the program ended with its error box"
    visible_windows | grep -qx "$box" || fail "the error box went away unanswered"
    step "answering the error box"
    xdotool windowfocus --sync "$box"
    xdotool key Return
  fi
  expect_end 30 "$expected_status"
  if [ "$expected_status" = 0 ]; then
    cmp -s "$list" "$work/expected.txt" ||
      fail "list file bytes: $(od -An -c "$list" | tr -s ' ') after the close"
  else
    [ "$(cat "$list")" = $'old\r' ] || fail "the failed command changed the list file"
  fi
  step "ended with status $expected_status, as expected"
}
close_during_read slow.ogf 0
close_during_read slow-fails.ogf 1
step "passed"
