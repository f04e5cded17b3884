# fish completion for quenlarch-names: its options, and folders and *.ogf files.

complete -c quenlarch-names -s 0 -l null -d 'End each path and name with a NUL byte'
complete -c quenlarch-names -s r -l recursive -d 'Walk folders, or the current folder'
complete -c quenlarch-names -s c -l count -d "Print each file's number of names"
complete -c quenlarch-names -s l -l files-with-names -d 'Print only the paths of files with names'
complete -c quenlarch-names -s L -l files-without-names -d 'Print only the paths of files without names'
complete -c quenlarch-names -s h -l help -d 'Show the help and exit'
complete -c quenlarch-names -s V -l version -d 'Show the version and exit'

# Folders to walk or to go into, and the files that the walk would take.
function __quenlarch_names_files
    for path in (commandline -ct)*
        if test -d $path
            echo $path/
        else if string match -qi -- '*.ogf' $path
            echo $path
        end
    end
end
complete -c quenlarch-names -f -a '(__quenlarch_names_files)'
