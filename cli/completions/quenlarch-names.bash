# bash completion for quenlarch-names: its options, and folders and *.ogf files.

_quenlarch_names() {
  local current=${COMP_WORDS[COMP_CWORD]} word
  local options_ended=no
  for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    [ "$word" = -- ] && options_ended=yes
  done
  if [ $options_ended = no ] && [[ $current == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '-0 --null -r --recursive -c --count
      -l --files-with-names -L --files-without-names -H --with-filename --no-filename
      --line-buffered -h --help -V --version' -- "$current")
    return
  fi
  # Folders to walk or to go into, and the files that the walk would take.
  mapfile -t COMPREPLY < <(compgen -d -- "$current"; compgen -f -X '!*.[oO][gG][fF]' -- "$current")
}
complete -o filenames -F _quenlarch_names quenlarch-names
