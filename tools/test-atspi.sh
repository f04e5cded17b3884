#!/usr/bin/env bash
# What a screen reader hears during a command. On an X server of its own, with a session bus and
# the accessibility bus, an AT-SPI client listens for name changes and, at each, asks the source
# for its name, as screen readers do; the program then reads a file given as its argument. The
# window must answer while it works: the label's name reads "Чтение..." during the command (the
# read and the half-second pause after it), then "Готовность"; "Чтение..." comes after the window
# was made active, as it is shown and active before the command starts.
# Usage: test-atspi.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/linux}

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
for tool in Xvfb dbus-daemon dbus-send python3; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (tools/install-deps.sh installs it)"
done
# The client needs the system's own Python, where the package puts pyatspi.
client_python=/usr/bin/python3
"$client_python" -c "import pyatspi" 2>/dev/null || fail "python3-pyatspi is not installed"
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || fail "at-spi2-core is not installed"
[ -x "$build/app/Quenlarch" ] || fail "no program at $build/app/Quenlarch; build first"

work=$(mktemp -d)
started=()  # stopped newest first
cleanup() {
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    kill "${started[i]}" 2>/dev/null || true
    wait "${started[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" INT TERM HUP
# until_true TENTHS COMMAND...: true once the command is, false after that many tenths of a second.
until_true() {
  local tenths=$1
  shift
  for _ in $(seq "$tenths"); do
    "$@" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
started+=($!)
until_true 200 test -s "$work/display" || fail "Xvfb took no display"
export DISPLAY=":$(cat "$work/display")"

dbus-daemon --session --nofork --print-address=3 3>"$work/bus" &
started+=($!)
until_true 100 test -s "$work/bus" || fail "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

# The accessibility bus, which the launcher starts and names on the session bus. Asked for before
# then, the session bus would start a launcher of its own.
a11y_bus_named() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus | grep -q 'boolean true'
}
"$launcher" >"$work/launcher.log" 2>&1 &
started+=($!)
if ! until_true 100 a11y_bus_named; then
  echo "SKIPPED: the accessibility bus cannot start here: $(tail -n 3 "$work/launcher.log")"
  exit 0
fi

# Names enough that the read itself takes a moment too, and the list file beside a copy of the
# program, out of the build.
mkdir -p "$work/bin" "$work/runtime"
chmod 700 "$work/runtime"
cp "$build/app/Quenlarch" "$work/bin/"
python3 -c 'import sys; sys.stdout.buffer.write(b"\0" + b"name\0" * 2000000)' >"$work/model.ogf"

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_RUNTIME_DIR="$work/runtime" LC_ALL=C.UTF-8
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "$client_python" - "$work/bin/Quenlarch" "$work/model.ogf" <<'EOF'
import subprocess, sys, time
import pyatspi
from gi.repository import GLib

program, model = sys.argv[1:]
heard = []  # the label's name as the client got it, at each change
told = []  # what the program told, in order: each name, and "activated" for its window

def on_name_change(event):
    if event.source.getRole() != pyatspi.ROLE_STATUS_BAR:
        return
    heard.append(event.source.name)  # asks the program, which must answer now
    told.append(heard[-1])
    if heard[-1] == "Готовность":
        GLib.timeout_add(200, pyatspi.Registry.stop)

def give_up(run):
    if run == runs[-1]:  # a timer of a run that is over does nothing
        print("no \"Готовность\" within 30 s", file=sys.stderr)
        pyatspi.Registry.stop()
    return False

def on_activate(event):
    if event.source.getRole() == pyatspi.ROLE_FRAME:
        told.append("activated")

pyatspi.Registry.registerEventListener(on_name_change, "object:property-change:accessible-name")
pyatspi.Registry.registerEventListener(on_activate, "window:activate")

runs = []

def run_once():
    heard.clear()
    told.clear()
    runs.append(len(runs))
    app = subprocess.Popen([program, model])
    try:
        GLib.timeout_add_seconds(30, give_up, runs[-1])
        pyatspi.Registry.start()
    finally:
        app.terminate()
        app.wait(10)
    print("told:", told)
    return "Чтение..." in heard and heard[-1] == "Готовность"

# On a loaded machine the program may begin its command before its accessibility bridge knows of
# the listener: the first change goes unsent, and only "Готовность" is heard. That start came too
# soon and is tried again, for up to three minutes; a window that does not answer gives both
# changes with the wrong name, and fails at once.
deadline = time.monotonic() + 180
while not run_once():
    if len(heard) != 1 or time.monotonic() > deadline:
        sys.exit("the client did not hear \"Чтение...\" and then \"Готовность\"")
# A program started with a file shows its window, and makes it active, before its command starts.
if "activated" not in told or told.index("activated") > told.index("Чтение..."):
    sys.exit("\"Чтение...\" came before the window was active")
EOF
expected=$(python3 -c 'import sys; sys.stdout.write("name\r\n" * 2000000)' | sha256sum)
[ "$(sha256sum <"$work/bin/Quenlarch.txt")" = "$expected" ] || fail "the list file is not whole"
echo "passed: a screen reader hears \"Чтение...\" during the command"
