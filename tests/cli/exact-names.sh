#!/usr/bin/env bash
# The real quenlarch-names reads every file by the name that the file system stores: a name that
# ends in a dot or a space is not its trimmed sibling, and con.ogf or NUL.OGF in a folder is a file
# (under Wine, all made by Linux). Usage: exact-names.sh [emulator...] program
set -euo pipefail
program=("$@")
# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "$0")/common.sh"

# run EXPECTED ARGUMENTS...: the program ends with status 0, no errors, and prints EXPECTED.
run() {
  local expected=$1 status=0
  shift
  timeout 900 "${program[@]}" "$@" >out 2>err || status=$?
  [ "$status" = 0 ] || fail "$*: status $status: $(cat err)"
  [ ! -s err ] || fail "$*: errors: $(cat err)"
  # In any order: the order of the walk is not what is tested here.
  printf '%s' "$expected" | sort | cmp - <(tr '\\' / <out | sort) || fail "$*: output: $(cat out)"
}

# fails EXPECTED ARGUMENTS...: the program ends with status 1, prints nothing, and its errors
# match the pattern EXPECTED.
fails() {
  local expected=$1 status=0
  shift
  timeout 900 "${program[@]}" "$@" >out 2>err || status=$?
  [ "$status" = 1 ] || fail "$*: status $status: $(cat err)"
  [ ! -s out ] || fail "$*: output: $(cat out)"
  # shellcheck disable=SC2053 # a pattern
  [[ $(cat err) == $expected ]] || fail "$*: errors: $(cat err)"
}

printf '\0alpha\0' >td.ogf
printf '\0bravo\0' >td.ogf.
run $'bravo\n' td.ogf.
run $'alpha\n' td.ogf

mkdir -p tree/dotdir. tree/dotdir 'tree/spdir '
printf '\0x\0' >tree/dotdir./x.ogf
printf '\0z\0' >tree/dotdir/z.ogf
printf '\0y\0' >'tree/spdir /y.ogf'
printf '\0con\0' >tree/con.ogf
printf '\0aux\0' >tree/aux.ogf
printf '\0NUL\0' >tree/NUL.OGF
run $'tree/NUL.OGF\tNUL\ntree/aux.ogf\taux\ntree/con.ogf\tcon\ntree/dotdir/z.ogf\tz\ntree/dotdir./x.ogf\tx\ntree/spdir /y.ogf\ty\n' -r tree
# A folder named on the command line is known by its exact name too: walked with -r, refused
# as a folder without it.
run $'tree/dotdir./x.ogf\tx\ntree/spdir /y.ogf\ty\n' -r tree/dotdir. 'tree/spdir '
hint=' (use -r to walk it)'
fails "quenlarch-names: tree/dotdir.: Is a *$hint"$'\n'"quenlarch-names: tree/spdir : Is a *$hint" \
  tree/dotdir. 'tree/spdir '

if [[ ${program[-1]} == *.exe ]]; then
  # A drive alone is its current folder, here the one the program starts in.
  drive=$(cd tree/dotdir && timeout 900 "${program[@]:0:${#program[@]}-1}" cmd /c cd | cut -c1-2)
  [[ $drive == [A-Za-z]: ]] || fail "no drive for the current folder: $drive"
  (cd tree/dotdir && run "${drive}z.ogf"$'\tz\n' -r "$drive") || exit 1
  # Without -r the drive is refused as a folder, and a device's name alone as the device that it
  # is, never opened.
  fails "quenlarch-names: $drive: Is a folder$hint"$'\nquenlarch-names: CON: Not a regular file\nquenlarch-names: nul: Not a regular file\nquenlarch-names: COM1: Not a regular file' \
    "$drive" CON nul COM1
fi
echo "exact names: passed"
