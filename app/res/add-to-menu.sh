#!/bin/sh
# Adds the Quenlarch in this folder to your desktop menu, with its icon at every size, the file
# type of *.ogf that it opens and its description for software centres, and quenlarch-names to
# ~/.local/bin, with its manual page and bash completion.
# Quenlarch is portable: it stays in this folder and writes its list, Quenlarch.txt, here.
# Run this again after moving the folder. With --remove, takes all of it away again.
set -eu

here=$(cd "$(dirname "$0")" && pwd -P)
data=${XDG_DATA_HOME:-$HOME/.local/share}
entry=$data/applications/quenlarch.desktop
bin=$HOME/.local/bin
link=$bin/quenlarch-names

# The icons, the file type and the description, as this folder ships them under share/: the
# icon's sizes are the names of its folders there (16x16, ...).
icon_sizes=''
for folder in "$here"/share/icons/hicolor/*x*; do icon_sizes="$icon_sizes ${folder##*/}"; done
mime_package=quenlarch-ogf.xml
metainfo=org.quenlarch.Quenlarch.metainfo.xml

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
  if command -v update-mime-database >/dev/null 2>&1; then
    update-mime-database "$data/mime" 2>/dev/null || true
  fi
}

remove_icons_and_type() {
  for size in $icon_sizes; do rm -f "$data/icons/hicolor/$size/apps/quenlarch.png"; done
  rm -f "$data/mime/packages/$mime_package" "$data/metainfo/$metainfo"
}

install_icons_and_type() {
  for size in $icon_sizes; do
    mkdir -p "$data/icons/hicolor/$size/apps"
    cp -f "$here/share/icons/hicolor/$size/apps/quenlarch.png" "$data/icons/hicolor/$size/apps/"
  done
  mkdir -p "$data/mime/packages" "$data/metainfo"
  cp -f "$here/share/mime/packages/$mime_package" "$data/mime/packages/"
  cp -f "$here/share/metainfo/$metainfo" "$data/metainfo/"
}

if [ "${1:-}" = --remove ]; then
  rm -f "$entry"
  remove_icons_and_type
  if [ "$(readlink "$link" 2>/dev/null)" = "$here/quenlarch-names" ]; then rm -f "$link"; fi
  unlink_docs
  refresh_menu
  printf 'Quenlarch is no longer in the menu. This folder stays: %s\n' "$here"
  exit 0
fi

# A line break ends the entry's line, and GLib's desktops look for a path with % in it as the
# entry spells it (%%), so neither can start the program.
case $here in
*'
'* | *%*)
  echo "add-to-menu.sh: a folder whose path holds a line break or a % cannot be in the menu" >&2
  exit 1
  ;;
esac

# The program's path for the entry's Exec line, quoted only where it holds a character that the
# entry's rules reserve, as launchers that split the line at blanks and keep quotes (xdg-open
# without a desktop) then still run it. Quoted, \ " ` $ are escaped inside the double quotes,
# and each backslash is doubled once more for the entry's own escapes.
case $here in
*[[:space:]\"\'\\\>\<~\|\&\;\$\*\?\#\(\)\`]*)
  program=\"$(printf '%s\n' "$here/Quenlarch" | sed -e 's/\\/\\\\\\\\/g' -e 's/["`$]/\\\\&/g')\"
  ;;
*) program=$here/Quenlarch ;;
esac

mkdir -p "$data/applications" "$bin"
# The entry shipped beside the program, pointed at it; what follows its name (%F) stays.
while IFS= read -r line; do
  case $line in
  Exec=Quenlarch*) printf 'Exec=%s%s\n' "$program" "${line#Exec=Quenlarch}" ;;
  *) printf '%s\n' "$line" ;;
  esac
done <"$here/quenlarch.desktop" >"$entry.new"
mv -f "$entry.new" "$entry"
install_icons_and_type
ln -sfn "$here/quenlarch-names" "$link"
link_docs
refresh_menu

printf 'Quenlarch is in the menu; it writes its list to %s\n' "$here/Quenlarch.txt"
printf 'quenlarch-names is in %s\n' "$bin"
case :$PATH: in
*:"$bin":*) ;;
*) printf '(%s is not on your PATH yet; on most systems it is after your next login)\n' "$bin" ;;
esac
