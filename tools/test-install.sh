#!/usr/bin/env bash
# The Linux install as an ordinary user does it: the .tar.gz that cpack makes, with its readme,
# is unpacked into a home folder of its own and added to the menu, with the icon at every size,
# the file type of *.ogf files, which xdg-mime then knows, and the description for software
# centres; quenlarch-names answers from ~/.local/bin; the program that the desktop entry starts,
# headless, reads the file it is given and writes its list beside itself, and so does xdg-open
# without a desktop environment once the folder is moved where its path needs no quoting;
# --remove, run from another copy, takes all of it away again. Run as root, all of it runs as the unprivileged user
# nobody. Nothing that it started outlives it: it checks that before it passes.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/run # the program's own build, as the README's install takes it
list_wait=120 # seconds; the first start of a Qt program on a slow machine takes a while

source tools/xvfb.sh
chmod 755 "$work"
# Each program that the test starts in the background as the user runs in a session of its own,
# so that it ends whole, with whatever it started in turn (xdg-open's program, say).
sessions=()
# What still runs of them, zombies aside, and any program run from the test's folder.
left_running() {
  if [ ${#sessions[@]} -gt 0 ]; then
    { ps -o pid=,stat=,args= -s "$(IFS=,; echo "${sessions[*]}")" || true; } | awk '$2 !~ /^Z/'
  fi
  local exe
  for exe in /proc/[0-9]*/exe; do
    [[ $(readlink "$exe" 2>/dev/null) != "$work"/* ]] || echo "${exe%/exe}: $(readlink "$exe")"
  done
}
end_sessions() {
  local session tenth
  for session in "${sessions[@]}"; do kill -- "-$session" 2>/dev/null || true; done
  for session in "${sessions[@]}"; do wait "$session" 2>/dev/null || true; done
  for ((tenth = 0; tenth < 100; tenth++)); do
    [ -n "$(left_running)" ] || return 0
    sleep 0.1
  done
  return 1
}
cleanup() {
  end_sessions || for session in "${sessions[@]}"; do kill -KILL -- "-$session" 2>/dev/null || true; done
  end_program_and_xvfb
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
# Its readme, as the zip has one: plain UTF-8 text with Linux's line ends and the version.
tar -xzOf "${archives[0]}" Quenlarch/README.txt >"$work/README.txt" ||
  fail "the archive holds no Quenlarch/README.txt"
iconv -f UTF-8 -t UTF-8 "$work/README.txt" >/dev/null || fail "the readme is not UTF-8"
! grep -q $'\r' "$work/README.txt" || fail "the readme has CR LF line ends"
head -n 1 "$work/README.txt" | grep -qx 'Quenlarch [0-9][0-9.]*' ||
  fail "the readme starts: $(head -n 1 "$work/README.txt")"
# Its paragraph on the shells' completions names each of the three that the archive holds.
completions=$(sed -n '/Completions for/,/^$/p' "$work/README.txt")
for shell in bash zsh fish; do
  grep -qw "$shell" <<<"$completions" || fail "the readme's completions leave out $shell: $completions"
done
# The licence and the notices of what the programs hold of others travel with them.
for text in LICENSE THIRD-PARTY-NOTICES.txt; do
  tar -xzOf "${archives[0]}" "Quenlarch/$text" | cmp - "$text" || fail "the archive's $text differs"
done

home="$work/home of a user" # a blank, which the desktop entry must quote
mkdir -p "$home" "$work/runtime"
chmod 700 "$work/runtime"
cp "${archives[0]}" "$work/quenlarch.tar.gz"
printf '\005\000\000\000abc\000def\000' >"$work/model.ogf"
as_user=()
mkdir "$work/apps" # where the folder moves to, a path that needs no quoting
if [ "$(id -u)" = 0 ]; then
  chown -R 65534:65534 "$home" "$work/runtime" "$work/apps"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
fi
user_env=(env -i HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin LC_ALL=C.UTF-8
  XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen)
user() { "${as_user[@]}" "${user_env[@]}" "$@"; }
# user_in_background COMMAND...: started in a session of its own, whose id is then $started.
user_in_background() {
  setsid "${as_user[@]}" "${user_env[@]}" "$@" >"$work/app.log" 2>&1 &
  started=$!
  sessions+=("$started")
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
mime_type=application/x-quenlarch-ogf
metainfo="$home/.local/share/metainfo/org.quenlarch.Quenlarch.metainfo.xml"
# With no address in it, the network has nothing to check; --no-net keeps a machine without one
# from waiting.
appstreamcli validate --explain --no-net "$metainfo" ||
  fail "the description for software centres is not valid"
version=$(sed -n 's/^project(Quenlarch VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
grep -qE "<release version=\"$version\" date=\"[0-9]{4}-[0-9]{2}-[0-9]{2}\"/>" "$metainfo" ||
  fail "the description names no release $version with its date"
grep -qF '<project_license>MIT</project_license>' "$metainfo" || fail "the description names no licence"
grep -qF "<launchable type=\"desktop-id\">${entry##*/}</launchable>" "$metainfo" ||
  fail "the description names another desktop entry than ${entry##*/}"
grep -qF "<mediatype>$mime_type</mediatype>" "$metainfo" || fail "the description omits $mime_type"
step "the desktop entry and the description for software centres are valid"

# The icon at every size that desktops show, each a picture of its own size.
png_size() { python3 -c 'import struct, sys; print("%dx%d" % struct.unpack(">II", open(sys.argv[1], "rb").read(24)[16:]))' "$1"; }
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
  picture="$home/.local/share/icons/hicolor/$size/apps/quenlarch.png"
  [ -f "$picture" ] || fail "no $size icon at $picture"
  [ "$(png_size "$picture")" = "$size" ] || fail "the $size icon is $(png_size "$picture")"
done
step "the icon is in the menu at every size"

# The file type: a file named *.ogf in any letter case has it, and Quenlarch opens it.
cp "$work/model.ogf" "$work/some.OGF"
found=$(user xdg-mime query filetype "$work/some.OGF") || fail "xdg-mime cannot tell a file's type"
[ "$found" = "$mime_type" ] || fail "some.OGF has the type $found, not $mime_type"
# xdg-utils 1.1.3 cuts the data folder's path at its blanks when it looks for the program that
# opens a type, so it is shown the same folder by a name without them.
ln -s "$home/.local/share" "$work/data"
found=$(user env XDG_DATA_HOME="$work/data" xdg-mime query default "$mime_type") || true
[ "$found" = quenlarch.desktop ] || fail "$mime_type opens with '$found', not quenlarch.desktop"
step "*.ogf files have a type of their own, which Quenlarch opens"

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
completed=$(user_shell fish -c 'complete -C "quenlarch-names --recu"' | cut -f1) ||
  fail "fish could not complete quenlarch-names"
[ "$completed" = --recursive ] || fail "fish completes quenlarch-names --recu to: $completed"
user_shell man quenlarch-names 2>/dev/null | grep -q 'Licence: *MIT' ||
  fail "the manual page does not name the licence"
step "man, bash and fish know quenlarch-names"

# expect_list PID: the program that PID started writes model.ogf's names beside itself.
expect_list() {
  local list="$folder/Quenlarch.txt" second
  for ((second = 0; second < list_wait; second++)); do
    [ ! -e "$list" ] || break
    kill -0 "$1" 2>/dev/null || fail "the program ended before writing $list"
    sleep 1
  done
  [ -e "$list" ] || fail "no list file at $list after ${list_wait}s"
  [ "$(od -An -c "$list" | tr -s ' ')" = "$(printf 'def\r\nabc\r\n' | od -An -c | tr -s ' ')" ] ||
    fail "the list file holds: $(od -An -c "$list")"
}

exec_line=$(sed -n 's/^Exec=//p' "$entry")
[[ $exec_line == \"* ]] || fail "the entry does not quote the path with a blank: $exec_line"
[[ $exec_line == *%F* ]] || fail "the desktop entry passes no files to the program: $exec_line"
eval "set -- ${exec_line//%F/\"\$work/model.ogf\"}"
[ "$1" = "$folder/Quenlarch" ] || fail "the desktop entry starts $1, not $folder/Quenlarch"
step "starting the program as the desktop entry does, with a file"
user_in_background "$@"
expect_list "$started"
step "the list file is beside the installed program"
end_sessions || fail "the program still runs after it was ended: $(left_running)"

# Moved where its path needs no quoting, the entry names the program bare, as xdg-utils' generic
# mode (no desktop environment) reads it: the first word, quotes kept. xdg-open needs a display
# to look for the program at all, and the data folder by a path without blanks, as above.
user mv "$folder" "$work/apps/"
folder="$work/apps/Quenlarch"
user "$folder/add-to-menu.sh" >/dev/null
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ "$exec_line" = "$folder/Quenlarch %F" ] || fail "the moved folder's entry runs: $exec_line"
start_xvfb || fail "no X server for xdg-open"
cd "$work"
step "xdg-open some.OGF, with no desktop environment, on $DISPLAY"
user_in_background env -u QT_QPA_PLATFORM DISPLAY="$DISPLAY" XDG_DATA_HOME="$work/data" \
  xdg-open some.OGF
expect_list "$started"
step "xdg-open starts the installed program, which writes its list"
end_sessions || fail "xdg-open's program still runs after it was ended: $(left_running)"

# Two files opened at once through the entry, as a file manager opens a selection: one program
# gets both, reads neither, keeps the list as it was and says so in a box beside its window.
printf '\000one\000' >"$work/one.ogf"
printf '\000two\000' >"$work/two.ogf"
list_before=$(od -An -c "$folder/Quenlarch.txt")
step "gio launch with two files, on $DISPLAY"
user_in_background env -u QT_QPA_PLATFORM DISPLAY="$DISPLAY" \
  gio launch "$entry" "$work/one.ogf" "$work/two.ogf"
programs() { for exe in /proc/[0-9]*/exe; do [ "$(readlink "$exe" 2>/dev/null)" != "$folder/Quenlarch" ] || echo "$exe"; done; }
quenlarch_windows() { xdotool search --onlyvisible --name '^Quenlarch$' 2>/dev/null | wc -l; }
for ((second = 0; second < list_wait; second++)); do
  [ "$(quenlarch_windows)" -lt 2 ] || break
  sleep 1
done
[ "$(quenlarch_windows)" -ge 2 ] || fail "no error box beside the window after ${list_wait}s"
sleep 1 # what a command would have written by now
[ "$(programs | wc -l)" = 1 ] || fail "not one program for two files: $(programs)"
[ "$(od -An -c "$folder/Quenlarch.txt")" = "$list_before" ] ||
  fail "the list file changed: $(od -An -c "$folder/Quenlarch.txt")"
step "one program got both files, showed a box and kept the list"
end_sessions || fail "the program of two files still runs after it was ended: $(left_running)"

# Another copy of the folder takes away what the moved one put in the menu.
mkdir "$work/copy"
[ "$(id -u)" != 0 ] || chown 65534:65534 "$work/copy"
user tar -xzf "$work/quenlarch.tar.gz" -C "$work/copy"
user "$work/copy/Quenlarch/add-to-menu.sh" --remove >/dev/null
for file in "$entry" "$home/.local/bin/quenlarch-names" \
  "$home/.config/fish/completions/quenlarch-names.fish"; do
  if [ -e "$file" ] || [ -L "$file" ]; then fail "--remove left $file"; fi
done
left=$(find "$home/.local/share/"{icons,mime/packages,metainfo} -type f)
[ -z "$left" ] || fail "--remove left $left"
found=$(user xdg-mime query filetype "$work/some.OGF") || true
[ "$found" != "$mime_type" ] || fail "--remove left the file type $mime_type"
for file in "$home/.local/share/man/man1/quenlarch-names.1" \
  "$home/.local/share/bash-completion/completions/quenlarch-names"; do
  if [ -e "$file" ] || [ -L "$file" ]; then fail "--remove left $file"; fi
done
[ -x "$folder/Quenlarch" ] || fail "--remove took the program itself"
[ -z "$(left_running)" ] || fail "still running: $(left_running)"
step "passed"
