#!/usr/bin/env bash
# Remakes the README's picture of the window, docs/window.png, from the real program: the run
# preset's build, shown on an X server of its own (Xvfb) at twice the usual scale, as it looks
# when it starts. With no window manager there, the picture is the window's inside, framed by a
# thin line.
# Usage: tools/screenshot.sh [output.png]   (default: docs/window.png)
set -euo pipefail
output=$(realpath -m "${1:-$(dirname "$0")/../docs/window.png}")
cd "$(dirname "$0")/.."

for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "screenshot: $tool is missing (tools/install-deps.sh installs it)" >&2; exit 1; }
done
cmake --preset run >/dev/null
cmake --build --preset run --target Quenlarch

source tools/xvfb.sh
# wait_for SECONDS WHAT COMMAND...: retries the command until it succeeds.
wait_for() {
  local deadline=$((SECONDS + $1)) what=$2
  shift 2
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "screenshot: no $what after ${deadline}s" >&2; exit 1; }
    sleep 0.1
  done
}

start_xvfb
mkdir -m 700 "$work/runtime"
# Nothing of the caller's desktop or settings reaches the program.
env -i PATH=/usr/bin:/bin HOME="$work" LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$work/runtime" \
  DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 build/run/app/Quenlarch >/dev/null 2>&1 &
app=$!
window_shown() { xdotool search --onlyvisible --name '^Quenlarch$' >/dev/null 2>&1; }
wait_for 60 "window" window_shown
sleep 1 # painted
window=$(xdotool search --onlyvisible --name '^Quenlarch$' | head -1)
mkdir -p "$(dirname "$output")"
# No time stamps, so that the same window gives the same file.
import -window "$window" png:- |
  convert - -bordercolor '#9a9a9a' -border 1 -strip -define png:exclude-chunks=date,time \
    "PNG24:$output"
echo "screenshot: $output"
