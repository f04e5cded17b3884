# shellcheck shell=bash
# Sourced by the Windows test scripts: an X server for Wine's windows and a Wine prefix of the
# build's own. Both are set up once per script and the X server is stopped when it exits.

# Runs the given command when the script exits; the last one registered runs first.
exit_steps=()
run_exit_steps() {
  local i
  for ((i = ${#exit_steps[@]} - 1; i >= 0; i--)); do eval "${exit_steps[i]}"; done
}
at_exit() {
  exit_steps+=("$1")
  trap run_exit_steps EXIT
}

# Starts Xvfb on a free display unless one is set already.
start_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  local n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  at_exit "kill $xvfb_pid 2>/dev/null || true"
  export DISPLAY=":$n"
  local waited=0
  until [ -e "/tmp/.X11-unix/X$n" ]; do
    [ $waited -ge 30 ] && { echo "Xvfb did not start on :$n" >&2; return 1; }
    sleep 1
    waited=$((waited + 1))
  done
}

# Uses the prefix in the given folder, creating it on first use, with one Wine server for every
# run that follows until the script exits. Wine stays quiet and asks for neither Mono nor Gecko.
use_wine_prefix() {
  export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wineserver -k 2>/dev/null || true  # a server left from before would not stay
  mkdir -p "$WINEPREFIX"  # the server starts in it
  wineserver -p
  at_exit "wineserver -k 2>/dev/null || true"
  [ -f "$WINEPREFIX/system.reg" ] || echo "Creating the Wine prefix $WINEPREFIX"
  # Starts Wine's own background processes now, away from the output that tests are read through:
  # they would hold it open.
  timeout 600 wine wineboot -i >/dev/null 2>&1
}
