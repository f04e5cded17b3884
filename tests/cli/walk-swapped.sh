#!/usr/bin/env bash
# The real quenlarch-names walking a tree whose folders and files are swapped for symbolic links
# to a folder outside it while it walks (under Wine, Linux's own links): what was listed is read
# from where it was listed, and a folder not yet entered is refused with status 1, so that
# nothing outside the tree is ever read. Usage: walk-swapped.sh [emulator...] program
set -euo pipefail
program=("$@")
# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "$0")/common.sh"

# The walk reads the files of a few folders at a time, and goes on when their names are out. The
# first file's names are far more than a pipe holds: while they wait to be taken, the files after
# it are not read yet and the last folder is not entered.
mkdir -p outside tree/a tree/c
{ printf '\0'; seq 200000 | sed 's/^/n/' | tr '\n' '\0'; } >tree/a/0.ogf
for folder in a $(seq -f 'b%02g' 15) c; do
  mkdir -p "tree/$folder"
  printf '\0inside\0' >"tree/$folder/x.ogf"
done
printf '\0outside\0' >outside/x.ogf

mkfifo names
timeout 900 "${program[@]}" -r tree >names 2>err &
pid=$!
exec 3<names
IFS= read -r first <&3 || fail "no output: $(cat err)"
[[ $(tr '\\' / <<<"$first") == "tree/a/0.ogf"$'\t'* ]] || fail "first line: $first"

mv tree/a moved-a
ln -s ../outside tree/a
mv tree/b01/x.ogf moved-x.ogf
ln -s ../../outside/x.ogf tree/b01/x.ogf
mv tree/c moved-c
ln -s ../outside tree/c

cat <&3 >rest
exec 3<&-
status=0
wait "$pid" || status=$?
tr '\\' / <rest >out
tr '\\' / <err >errors

[ "$status" = 1 ] || fail "status $status: $(cat errors)"
! grep -a outside out || fail "read from outside the tree"
[ "$(grep -ac '^tree/a/0\.ogf' out)" = 199999 ] || fail "not every name of the first file"
grep -qx $'tree/a/x.ogf\tinside' out || fail "a listed file not read from its folder"
for folder in $(seq -f 'b%02g' 2 15); do
  grep -qx "tree/$folder/x.ogf"$'\tinside' out || fail "tree/$folder/x.ogf not read"
done
# The file swapped for a link is refused. Linux may have opened it before the swap, as it opens
# many files at once; then it was read as listed.
if [[ ${program[-1]} != *.exe ]] && grep -qx $'tree/b01/x.ogf\tinside' out; then :; else
  grep -q '^quenlarch-names: tree/b01/x\.ogf: ' errors || fail "tree/b01/x.ogf not refused"
fi
grep -q '^quenlarch-names: tree/c: ' errors || fail "tree/c not refused: $(cat errors)"
echo "folders swapped during the walk: passed"
