#!/usr/bin/env bash
# A save that the disk cannot take: under a file-size limit, which Wine's writes meet as they would
# meet a full disk, the write fails. The error names the list and carries the system's reason,
# and the old list stays as it was, with nothing left beside it.
# Usage: full-disk.sh [emulator...] replace_loop
saver=("$@")
# shellcheck source=SCRIPTDIR/../cli/common.sh
source "$(dirname "$0")/../cli/common.sh"

mkdir list
printf 'old\r\n' >list/Quenlarch.txt
# The limit and the ignored signal hold for the saver alone, which then gets an error rather than
# its end. Minutes: a first start under Wine on a loaded machine is slow.
status=0
(
  trap '' XFSZ
  ulimit -f 256
  exec timeout 900 "${saver[@]}" --once-large list/Quenlarch.txt
) >out 2>/dev/null || status=$?
[ "$status" = 1 ] || fail "the saver ended with $status: $(cat out)"
grep -Eq '^Cannot write file ".*Quenlarch\.txt"\. [^ ].*[^.]$' out || fail "the error: $(cat out)"
[ "$(cat list/Quenlarch.txt)" = $'old\r' ] || fail "the old list changed"
[ "$(ls -A list)" = Quenlarch.txt ] || fail "left beside the list: $(ls -A list)"
echo "full disk: passed: $(cat out)"
