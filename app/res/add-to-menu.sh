#!/bin/sh
# Adds the Quenlarch in this folder to your desktop menu, and quenlarch-names to ~/.local/bin.
# Quenlarch is portable: it stays in this folder and writes its list, Quenlarch.txt, here.
# Run this again after moving the folder. With --remove, takes both away again.
set -eu

here=$(cd "$(dirname "$0")" && pwd -P)
data=${XDG_DATA_HOME:-$HOME/.local/share}
entry=$data/applications/quenlarch.desktop
icon=$data/icons/hicolor/256x256/apps/quenlarch.png
bin=$HOME/.local/bin
link=$bin/quenlarch-names

# quenlarch-names' manual page and bash completion, linked where the user's own man (beside
# ~/.local/bin) and bash (bash-completion's folder for the user) look for them.
manual=share/man/man1/quenlarch-names.1
manual_link=$HOME/.local/share/man/man1/quenlarch-names.1
completion=share/bash-completion/completions/quenlarch-names
completion_link=${BASH_COMPLETION_USER_DIR:-$data/bash-completion}/completions/quenlarch-names
link_docs() {
  mkdir -p "$(dirname "$manual_link")" "$(dirname "$completion_link")"
  ln -sfn "$here/$manual" "$manual_link"
  ln -sfn "$here/$completion" "$completion_link"
}
unlink_docs() {
  if [ "$(readlink "$manual_link" 2>/dev/null)" = "$here/$manual" ]; then rm -f "$manual_link"; fi
  if [ "$(readlink "$completion_link" 2>/dev/null)" = "$here/$completion" ]; then
    rm -f "$completion_link"
  fi
}

refresh_menu() {
  if command -v update-desktop-database >/dev/null 2>&1; then
    update-desktop-database -q "$data/applications" 2>/dev/null || true
  fi
}

if [ "${1:-}" = --remove ]; then
  rm -f "$entry" "$icon"
  if [ "$(readlink "$link" 2>/dev/null)" = "$here/quenlarch-names" ]; then rm -f "$link"; fi
  unlink_docs
  refresh_menu
  printf 'Quenlarch is no longer in the menu. This folder stays: %s\n' "$here"
  exit 0
fi

case $here in
*'
'*)
  echo "add-to-menu.sh: a folder whose name holds a line break cannot be in the menu" >&2
  exit 1
  ;;
esac

# The program's path quoted for the entry's Exec line: \ " ` $ escaped inside double quotes,
# each backslash then doubled once more for the entry's own escapes, and % doubled.
quoted=$(printf '%s\n' "$here/Quenlarch" |
  sed -e 's/\\/\\\\\\\\/g' -e 's/["`$]/\\\\&/g' -e 's/%/%%/g')

mkdir -p "$data/applications" "$(dirname "$icon")" "$bin"
# The entry shipped beside the program, pointed at it; what follows its name (%f) stays.
while IFS= read -r line; do
  case $line in
  Exec=Quenlarch*) printf 'Exec="%s"%s\n' "$quoted" "${line#Exec=Quenlarch}" ;;
  *) printf '%s\n' "$line" ;;
  esac
done <"$here/quenlarch.desktop" >"$entry.new"
mv -f "$entry.new" "$entry"
cp -f "$here/quenlarch.png" "$icon"
ln -sfn "$here/quenlarch-names" "$link"
link_docs
refresh_menu

printf 'Quenlarch is in the menu; it writes its list to %s\n' "$here/Quenlarch.txt"
printf 'quenlarch-names is in %s\n' "$bin"
case :$PATH: in
*:"$bin":*) ;;
*) printf '(%s is not on your PATH yet; on most systems it is after your next login)\n' "$bin" ;;
esac
