# fish completion for quenlarch-names: its options, and folders and *.ogf files.

# -c, -l and -L each choose what is printed, so once one of them is given none is offered.
set -l no_choice_yet 'not __fish_seen_argument -s c -l count -s l -l files-with-names -s L -l files-without-names'
complete -c quenlarch-names -s 0 -l null -d 'End each path and name with a NUL byte'
complete -c quenlarch-names -s r -l recursive -d 'Walk folders, or the current folder'
complete -c quenlarch-names -n $no_choice_yet -s c -l count -d "Print each file's number of names"
complete -c quenlarch-names -n $no_choice_yet -s l -l files-with-names -d 'Print only the paths of files with names'
complete -c quenlarch-names -n $no_choice_yet -s L -l files-without-names -d 'Print only the paths of files without names'
complete -c quenlarch-names -s H -l with-filename -d 'Print the path before each name or count'
complete -c quenlarch-names -l no-filename -d 'Never print the path before a name or count'
complete -c quenlarch-names -l line-buffered -d 'Write out each file once it is read'
complete -c quenlarch-names -s h -l help -d 'Show the help and exit'
complete -c quenlarch-names -s V -l version -d 'Show the version and exit'

# Folders to walk or to go into, and the files that the walk would take: the paths that fish
# itself completes the word to (so ~/, quotes and escapes work as everywhere), less other files.
function __quenlarch_names_files
    set -l word (commandline -ct)
    set -l paths (complete -C "__quenlarch_names_any_path $word" | string replace -r '\t.*' '')
    string match -r -- '(?i)^.*(?:/|\.ogf)$' $paths
end
complete -c quenlarch-names -f -a '(__quenlarch_names_files)'
