# shellcheck shell=bash
# Sourced by the Windows test scripts: an X server for Wine's windows and a Wine prefix of the
# build's own. Both are set up once per script and stopped when it exits.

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

# Starts an X server of the script's own and points DISPLAY at it. A display that is set already is
# never used: it may be a person's desktop, where the tests would move the mouse and type.
start_display() {
  local number_file deadline=$((SECONDS + 300))
  number_file=$(mktemp)
  at_exit "rm -f '$number_file'"
  # Xvfb picks a free display itself and writes its number once it takes connections.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  at_exit "kill $xvfb_pid 2>/dev/null || true"
  until [ -s "$number_file" ]; do
    if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
      echo "Xvfb did not start" >&2
      return 1
    fi
    sleep 0.1
  done
  DISPLAY=":$(cat "$number_file")"
  export DISPLAY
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
  timeout 1800 wine wineboot -i >/dev/null 2>&1
}
