# shellcheck shell=bash
# Sourced by the scripts that show the program on an X server of their own, never on the DISPLAY
# they are given. Sourcing it makes a scratch folder, $work, and an exit trap that ends the
# program whose process id the script puts in $app, then the X server, and removes the folder.
# start_xvfb starts Xvfb with one 1024x768 screen, waits until it has taken a display, and
# exports DISPLAY; its messages go to $work/xvfb.log.
work=$(mktemp -d)
app='' xvfb=''

end_program_and_xvfb() {
  [ -z "$app" ] || kill "$app" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap end_program_and_xvfb EXIT

start_xvfb() {
  local deadline=$((SECONDS + 20))
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  until [ -s "$work/display" ]; do
    if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$xvfb" 2>/dev/null; then
      echo "Xvfb took no display: $(cat "$work/xvfb.log")" >&2
      return 1
    fi
    sleep 0.1
  done
  DISPLAY=":$(cat "$work/display")"
  export DISPLAY
}
