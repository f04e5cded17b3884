#!/bin/sh
# Adds the Quenlarch in this folder to your desktop menu, with its icon at every size, the file
# type of *.ogf that it opens and its description for software centres, and quenlarch-names to
# ~/.local/bin, with its manual page and its bash and fish completions.
# Quenlarch is portable: it stays in this folder and writes its list, Quenlarch.txt, here.
# Run this again after moving the folder. With --remove, takes all of it away again, whichever
# copy of the folder put it there.
set -eu

here=$(cd "$(dirname "$0")" && pwd -P)
data=${XDG_DATA_HOME:-$HOME/.local/share}
entry=$data/applications/quenlarch.desktop
bin=$HOME/.local/bin

# The icons, the file type and the description, as this folder ships them under share/: the
# icon's sizes are the names of its folders there (16x16, ...).
icon_sizes=''
for folder in "$here"/share/icons/hicolor/*x*; do icon_sizes="$icon_sizes ${folder##*/}"; done
mime_package=quenlarch-ogf.xml
metainfo=org.quenlarch.Quenlarch.metainfo.xml

# quenlarch-names and what goes with it, each linked where the user's own shell finds it: the
# program in ~/.local/bin, its manual page beside it for man, and its completions in
# bash-completion's folder for the user and in fish's. zsh has no such folder; its completion
# is turned on by hand. Each line: the link, then what it points to in this folder.
links="$bin/quenlarch-names quenlarch-names
$HOME/.local/share/man/man1/quenlarch-names.1 share/man/man1/quenlarch-names.1
${BASH_COMPLETION_USER_DIR:-$data/bash-completion}/completions/quenlarch-names share/bash-completion/completions/quenlarch-names
${XDG_CONFIG_HOME:-$HOME/.config}/fish/completions/quenlarch-names.fish share/fish/vendor_completions.d/quenlarch-names.fish"

# each_link COMMAND: runs COMMAND LINK TARGET for each of them; a link's path may hold blanks.
each_link() {
  printf '%s\n' "$links" | while IFS= read -r line; do "$1" "${line% *}" "${line##* }"; done
}
make_link() {
  mkdir -p "$(dirname "$1")"
  ln -sfn "$here/$2" "$1"
}
# Only a link that a copy of this folder made goes, wherever that copy is: a symbolic link to the
# same file in a folder that holds add-to-menu.sh, or in one that is gone.
remove_link() {
  [ -L "$1" ] || return 0
  target=$(readlink "$1")
  case $target in
  /*/"$2") folder=${target%/"$2"} ;;
  *) return 0 ;;
  esac
  if [ -f "$folder/add-to-menu.sh" ] || [ ! -e "$folder" ]; then rm -f "$1"; fi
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
  each_link remove_link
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

# The first character of the folder's path that the entry's rules reserve, if any: a blank,
# " ' \ > < ~ | & ; $ * ? # ( ) or `.
reserved=$(printf '%s\n' "$here" | sed -e 's/[^[:space:]"'\''\\><~|&;$*?#()`]//g' -e 's/^\(.\).*/\1/')

# The program's path for the entry's Exec line, quoted only where it holds a reserved character,
# as launchers that split the line at blanks and keep quotes (xdg-open without a desktop) then
# still run it. Quoted, \ " ` $ are escaped inside the double quotes, and each backslash is
# doubled once more for the entry's own escapes.
if [ -n "$reserved" ]; then
  program=\"$(printf '%s\n' "$here/Quenlarch" | sed -e 's/\\/\\\\\\\\/g' -e 's/["`$]/\\\\&/g')\"
else
  program=$here/Quenlarch
fi

mkdir -p "$data/applications"
# The entry shipped beside the program, pointed at it; what follows its name (%F) stays.
while IFS= read -r line; do
  case $line in
  Exec=Quenlarch*) printf 'Exec=%s%s\n' "$program" "${line#Exec=Quenlarch}" ;;
  *) printf '%s\n' "$line" ;;
  esac
done <"$here/quenlarch.desktop" >"$entry.new"
mv -f "$entry.new" "$entry"
install_icons_and_type
each_link make_link
refresh_menu

printf 'Quenlarch is in the menu; it writes its list to %s\n' "$here/Quenlarch.txt"
printf 'quenlarch-names is in %s\n' "$bin"
# xdg-open without a desktop environment runs the Exec line's first word, quote and all, and
# fails with a cryptic error; nothing else would tell the user why.
if [ -n "$reserved" ]; then
  case $reserved in
  [[:space:]]) what='a blank' ;;
  \") what='a double quote' ;;
  *) what="\"$reserved\"" ;;
  esac
  cat >&2 <<WARNING
add-to-menu.sh: warning: this folder's path holds $what, which the menu entry must quote, and
xdg-open without a desktop environment takes the quote for part of the program's name: it
fails with "Permission denied". Desktops start Quenlarch all the same. For xdg-open too, move
this folder where its path holds no blank and none of " ' \\ > < ~ | & ; \$ * ? # ( ) \`, and run
add-to-menu.sh again.
WARNING
fi
case :$PATH: in
*:"$bin":*) ;;
*) printf '(%s is not on your PATH yet; on most systems it is after your next login)\n' "$bin" ;;
esac
