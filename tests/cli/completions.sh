#!/usr/bin/env bash
# The shell completions agree with --help: each offers exactly the options that the help lists,
# and, as the file arguments, folders and *.ogf files in any letter case and nothing else.
# Usage: completions.sh program completions-folder
set -euo pipefail
program=$1
completions=$(cd "$2" && pwd)
# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "$0")/common.sh"

# Every option of the help's list, one a line: "-0 --null" and so on, or a long one alone.
"$program" --help | sed -n -e 's/^  \(-[^ ,]\), \(--[a-z-]*\) .*/\1 \2/p' \
  -e 's/^      \(--[a-z-]*\) .*/\1/p' >help-pairs
[ "$(wc -l <help-pairs)" -ge 5 ] || fail "the help lists no options: $(cat help-pairs)"
tr ' ' '\n' <help-pairs | sort >help-options

# same WHAT FILE: the file holds the help's options, one a line in any order.
same() {
  sort "$2" | diff -u help-options - >&2 || fail "$1 offers other options than --help"
}

# The files to complete: a folder, two models and one other file.
mkdir models
touch a.OGF models/b.ogf notes.txt
printf 'a.OGF\nmodels/\n' >expected-files

# bash, without the bash-completion package, as a user may source the file alone.
bash_complete() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _quenlarch_names
    printf "%s\n" "${COMPREPLY[@]}"' - "$completions/quenlarch-names.bash" quenlarch-names "$@"
}
bash_complete - >bash-options
same bash bash-options
[ "$(bash_complete --r)" = --recursive ] || fail "bash completes --r to: $(bash_complete --r)"
# bash marks folders as such itself (complete -o filenames); the list holds their bare names.
bash_complete '' | sed 's|^models$|models/|' | sort | diff -u expected-files - ||
  fail "bash offers other files"
echo "bash: passed"

# fish, with this folder as the home folder, so that ~/ leads here too.
fish_complete() {
  HOME=$work fish -c 'source $argv[1]; complete -C "quenlarch-names $argv[2]"' \
    "$completions/quenlarch-names.fish" "$1" | cut -f1
}
fish_options() { { fish_complete "$1-"; fish_complete "$1--"; } | sort -u; }
fish_options '' >fish-options
same fish fish-options
# shellcheck disable=SC2088 # ~/ as the user types it, for fish to expand
for prefix in '' '~/' "$work/"; do
  sed "s|^|$prefix|" expected-files | diff -u - <(fish_complete "$prefix" | sort) ||
    fail "fish offers other files for '$prefix'"
done
# -c, -l and -L exclude each other: once one is given, in any form, none of them is offered.
grep -v -e '^-c' -e '^-l' -e '^-L' help-pairs | tr ' ' '\n' | sort >fish-not-chosen
for choice in -c --files-with-names '-rL' '-L -0'; do
  fish_options "$choice " | diff -u fish-not-chosen - || fail "fish offers a second choice after $choice"
done
echo "fish: passed"

# zsh completes only inside its line editor, so its file is read: its option pairs, and the
# pattern of the files that it offers beside folders.
zsh -n "$completions/_quenlarch-names" || fail "zsh cannot read its completion"
grep -o -e '{-.,--[a-z-]*}' -e "[*']--[a-z-]*\[" "$completions/_quenlarch-names" |
  tr -d "{}*'[" | tr , ' ' | sort >zsh-pairs
sort help-pairs | diff -u - zsh-pairs || fail "zsh offers other options than --help"
grep -q '_files -g "\*\.(#i)ogf(-\.)"' "$completions/_quenlarch-names" ||
  fail "zsh offers other files than folders and *.ogf"
echo "zsh: passed"
