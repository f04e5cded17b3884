#!/usr/bin/env bash
# The Linux install as an ordinary user does it: the .tar.gz that cpack makes is unpacked into a
# home folder of its own and added to the menu; quenlarch-names answers from ~/.local/bin; the
# program that the desktop entry starts, headless, reads the file it is given and writes its list
# beside itself; --remove takes the menu entry away again. Run as root, all of it runs as the
# unprivileged user nobody.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/run # the program's own build, as the README's install takes it
list_wait=120 # seconds; the first start of a Qt program on a slow machine takes a while

work='' app=''
cleanup() {
  [ -z "$app" ] || kill "$app" 2>/dev/null || true
  [ -z "$work" ] || rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "test-install: FAILED: $*" >&2
  [ -s "${work:-}/app.log" ] && sed 's/^/test-install: program: /' "$work/app.log" >&2
  exit 1
}
step() { echo "test-install: $*"; }

cmake --preset run
cmake --build --preset run
rm -f "$build"/Quenlarch-*-linux-*.tar.gz
(cd "$build" && cpack -G TGZ >/dev/null)
archives=("$build"/Quenlarch-*-linux-*.tar.gz)
step "package ${archives[0]}"

work=$(mktemp -d)
chmod 755 "$work"
home="$work/home of a user" # a blank, which the desktop entry must quote
mkdir -p "$home" "$work/runtime"
chmod 700 "$work/runtime"
cp "${archives[0]}" "$work/quenlarch.tar.gz"
printf '\005\000\000\000abc\000def\000' >"$work/model.ogf"
as_user=()
if [ "$(id -u)" = 0 ]; then
  chown -R 65534:65534 "$home" "$work/runtime"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
fi
user() {
  "${as_user[@]}" env -i HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin LC_ALL=C.UTF-8 \
    XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen "$@"
}
step "installing as $(user id -un 2>/dev/null || user id -u) into $home"

user tar -xzf "$work/quenlarch.tar.gz" -C "$home"
folder="$home/Quenlarch"
user "$folder/add-to-menu.sh" >/dev/null
entry="$home/.local/share/applications/quenlarch.desktop"
[ -f "$entry" ] || fail "no desktop entry at $entry"
[ -f "$home/.local/share/icons/hicolor/256x256/apps/$(sed -n 's/^Icon=//p' "$entry").png" ] ||
  fail "the icon that the desktop entry names was not installed"
desktop-file-validate "$entry" || fail "the desktop entry is not valid"

names=$(user "$home/.local/bin/quenlarch-names" "$work/model.ogf") ||
  fail "quenlarch-names from ~/.local/bin failed"
[ "$names" = $'def\nabc' ] || fail "quenlarch-names printed: $names"
step "quenlarch-names answers from ~/.local/bin"

# quenlarch-names' manual page and bash completion, as the user's own man and bash find them once
# ~/.local/bin is on the PATH, as a login puts it.
user_shell() {
  user env PATH="$home/.local/bin:/usr/local/bin:/usr/bin:/bin" "$@"
}
user_shell man -w quenlarch-names >/dev/null || fail "man -w finds no manual page for quenlarch-names"
# What bash does at the first Tab after the command's name: bash-completion's loader finds the
# completion in the user's folder, and the function that it names completes the word. The loader
# splits a home folder's path at blanks, so bash gets the same home through a path without them.
ln -s "$home" "$work/home"
completed=$(user_shell env HOME="$work/home" bash -c 'source /usr/share/bash-completion/bash_completion
  _completion_loader quenlarch-names
  function=$(complete -p quenlarch-names | sed -n "s/.* -F \([^ ]*\) .*/\1/p")
  COMP_WORDS=(quenlarch-names --r) COMP_CWORD=1 COMP_LINE="quenlarch-names --r"
  COMP_POINT=${#COMP_LINE}
  "$function" quenlarch-names --r quenlarch-names
  printf "%s\n" "${COMPREPLY[@]}"') || fail "bash could not complete quenlarch-names"
[ "$completed" = --recursive ] || fail "bash completes quenlarch-names --r to: $completed"
step "man and bash know quenlarch-names"

exec_line=$(sed -n 's/^Exec=//p' "$entry")
[[ $exec_line == *%f* ]] || fail "the desktop entry passes no file to the program: $exec_line"
eval "set -- ${exec_line//%f/\"\$work/model.ogf\"}"
[ "$1" = "$folder/Quenlarch" ] || fail "the desktop entry starts $1, not $folder/Quenlarch"
step "starting the program as the desktop entry does, with a file"
user "$@" >"$work/app.log" 2>&1 &
app=$!
list="$folder/Quenlarch.txt"
for ((second = 0; second < list_wait; second++)); do
  [ ! -e "$list" ] || break
  kill -0 "$app" 2>/dev/null || fail "the program ended before writing $list"
  sleep 1
done
[ -e "$list" ] || fail "no list file at $list after ${list_wait}s (the program reads a file named on its command line once it is given one)"
[ "$(od -An -c "$list" | tr -s ' ')" = "$(printf 'def\r\nabc\r\n' | od -An -c | tr -s ' ')" ] ||
  fail "the list file holds: $(od -An -c "$list")"
step "the list file is beside the installed program"

user "$folder/add-to-menu.sh" --remove >/dev/null
for file in "$entry" "$home/.local/bin/quenlarch-names"; do
  if [ -e "$file" ] || [ -L "$file" ]; then fail "--remove left $file"; fi
done
for file in "$home/.local/share/man/man1/quenlarch-names.1" \
  "$home/.local/share/bash-completion/completions/quenlarch-names"; do
  if [ -e "$file" ] || [ -L "$file" ]; then fail "--remove left $file"; fi
done
[ -x "$folder/Quenlarch" ] || fail "--remove took the program itself"
step "passed"
