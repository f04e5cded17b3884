#!/usr/bin/env bash
# The desktop entry that add-to-menu.sh writes starts the program of its folder whatever the
# folder's path holds: a launcher that follows the entry's rules (gio) gets the exact path and the
# file, and a path that needs no quoting stands bare, as xdg-open without a desktop reads it. A
# quoted one xdg-open cannot start, and add-to-menu.sh warns of that, with the reason. A path
# that no entry can start the program from is refused, and no entry is written.
# Usage: desktop-entry-exec.sh app-res-folder
set -euo pipefail
res=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
printf '\0a\0' >"$work/a model.ogf"

# A folder as add-to-menu.sh finds it, with a stand-in program that writes down how it was started.
make_folder() {
  mkdir -p "$1"/share/{mime/packages,metainfo,icons/hicolor/16x16/apps}
  cp "$res/add-to-menu.sh" "$res/quenlarch.desktop" "$1/"
  cp "$res/quenlarch-ogf.xml" "$1/share/mime/packages/"
  cp "$res/org.quenlarch.Quenlarch.metainfo.xml.in" "$1/share/metainfo/org.quenlarch.Quenlarch.metainfo.xml"
  cp "$res/icons/16x16.png" "$1/share/icons/hicolor/16x16/apps/quenlarch.png"
  printf '#!/bin/sh\nprintf "%%s\\n" "$0" "$@" >"$(dirname "$0")/started"\n' >"$1/Quenlarch"
  chmod +x "$1/Quenlarch"
}

while read -r form name; do
  folder="$work/$name/Quenlarch"
  make_folder "$folder"
  entry="$work/data/applications/quenlarch.desktop"
  rm -f "$entry"
  # Through sh, as env would take a path with = for a variable.
  status=0
  env -i HOME="$work/home" XDG_DATA_HOME="$work/data" PATH=/usr/bin:/bin \
    /bin/sh "$folder/add-to-menu.sh" >/dev/null 2>"$work/errors" || status=$?
  if [ "$form" = refused ]; then
    [ "$status" = 1 ] && grep -q 'cannot be in the menu' "$work/errors" && [ ! -e "$entry" ] ||
      fail "$name: add-to-menu.sh ended with $status and wrote: $(cat "$work/errors")"
    echo "$name: refused"
    continue
  fi
  [ "$status" = 0 ] || fail "$name: add-to-menu.sh failed: $(cat "$work/errors")"
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  case $form:$exec_line in
  bare:\"* | quoted:[!\"]*) fail "$name: the entry should name the program $form: $exec_line" ;;
  esac
  env -i HOME="$work/home" PATH=/usr/bin:/bin gio launch "$entry" "$work/a model.ogf" 2>"$work/gio.log" ||
    fail "$name: gio could not launch the entry: $(cat "$work/gio.log")"
  for ((tenth = 0; tenth < 100; tenth++)); do [ -s "$folder/started" ] && break; sleep 0.1; done
  printf '%s\n' "$folder/Quenlarch" "$work/a model.ogf" | cmp -s - "$folder/started" ||
    fail "$name: the entry ($exec_line) started: $(cat "$folder/started" 2>/dev/null)"
  # xdg-open without a desktop environment asks only for a display, which the stand-in does not
  # use, and no session bus keeps it from looking for one.
  rm -f "$folder/started"
  xdg_status=0
  (cd "$work" && env -i HOME="$work/home" XDG_DATA_HOME="$work/data" PATH=/usr/bin:/bin \
    DISPLAY=:0 DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent xdg-open "a model.ogf") \
    >"$work/xdg-open.log" 2>&1 || xdg_status=$?
  case $form in
  bare)
    [ ! -s "$work/errors" ] || fail "$name: add-to-menu.sh warned: $(cat "$work/errors")"
    printf '%s\n' "$folder/Quenlarch" "a model.ogf" | cmp -s - "$folder/started" ||
      fail "$name: xdg-open ended with $xdg_status: $(cat "$work/xdg-open.log")"
    ;;
  quoted)
    grep -q "warning: this folder's path holds .*xdg-open" <(tr '\n' ' ' <"$work/errors") ||
      fail "$name: add-to-menu.sh did not warn of xdg-open: $(cat "$work/errors")"
    [ "$xdg_status" != 0 ] && [ ! -e "$folder/started" ] ||
      fail "$name: xdg-open started the quoted program, so the warning is wrong"
    ;;
  esac
  echo "$name: passed ($exec_line)"
done <<'TABLE'
bare plain
bare ünï-cødé_1.2+=,@
refused per%cent
refused per%cent and blank
quoted a blank
quoted dollar$HOME
quoted double"quote
quoted single'quote
quoted back\slash
quoted back`tick
quoted tilde~
quoted semi;colon&and
TABLE
