#!/usr/bin/env bash
# The real quenlarch-names walking under a low open-file limit (ulimit -n): deep trees and a large
# flat folder give, byte for byte, what they give at the usual limit, down to the lowest limit at
# which a folder and a file can be open beside the standard streams; below it, one message names
# the limit. Usage: open-file-limit.sh program
set -euo pipefail
program=$1
# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "$0")/common.sh"

# The program inherits only the standard streams, so that the lowest workable limit is known.
for fd in "/proc/$$/fd"/*; do
  fd=${fd##*/}
  if [ "$fd" -gt 2 ]; then eval "exec $fd>&-" 2>/dev/null || true; fi
done
readonly lowest=5 highest=24

# A chain of folders, each with a file before its subfolder and one after it, so that the walk
# comes back to each level; every seventh level has a side folder as well.
deep_tree() {
  local path=$1 depth=$2 level
  mkdir "$path"
  for ((level = 0; level < depth; level++)); do
    printf '\0a%d\0' "$level" >"$path/a.ogf"
    printf '\0z%d\0' "$level" >"$path/z.ogf"
    if ((level % 7 == 0)); then
      mkdir "$path/e"
      printf '\0e%d\0' "$level" >"$path/e/side.ogf"
    fi
    path=$path/d
    mkdir "$path"
  done
}

deep_tree deep40 40
deep_tree deep120 120
mkdir flat
for ((i = 0; i < 500; i++)); do printf '\0f%d\0\0g%d\0' "$i" "$i" >"flat/$i.ogf"; done

for tree in deep40 deep120 flat; do
  "$program" -r "$tree" >expected 2>err || fail "$tree at the usual limit: $(cat err)"
  [ -s expected ] || fail "$tree at the usual limit: no output"
  for ((limit = lowest; limit <= highest; limit++)); do
    status=0
    (ulimit -n "$limit" && exec "$program" -r "$tree") >out 2>err || status=$?
    if [ "$status" != 0 ] || [ -s err ]; then
      fail "$tree at ulimit -n $limit: status $status: $(cat err)"
    fi
    cmp -s out expected || fail "$tree at ulimit -n $limit: other output"
  done
  status=0
  (ulimit -n $((lowest - 1)) && exec "$program" -r "$tree") >out 2>err || status=$?
  message="quenlarch-names: $tree: the open-file limit of $((lowest - 1)) (ulimit -n) leaves too few"
  message+=" to hold a folder and a file open"
  [ "$status" = 1 ] || fail "$tree below the lowest limit: status $status"
  [ "$(cat err)" = "$message" ] || fail "$tree below the lowest limit: $(cat err)"
  [ ! -s out ] || fail "$tree below the lowest limit: output"
done
echo "walks at a low open-file limit: passed"
