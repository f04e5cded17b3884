#!/usr/bin/env bash
# The real quenlarch-names walking a tree with symbolic links made by the system underneath (under
# Wine, Linux's own): a link to a file is read, a link to a folder is not entered, even one that
# leads back up the tree. Usage: walk-links.sh [emulator...] program
set -euo pipefail
program=("$@")
# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "$0")/common.sh"

mkdir -p tree/sub outside
printf '\0own\0' >tree/sub/own.ogf
printf '\0linked\0' >outside/target.ogf
ln -s ../../outside/target.ogf tree/sub/link.ogf
ln -s .. tree/sub/up    # a loop
ln -s ../outside tree/over

status=0
timeout 900 "${program[@]}" -r tree >out 2>err || status=$?
[ "$status" = 0 ] || { echo "FAILED: status $status: $(cat err)" >&2; exit 1; }
[ ! -s err ] || { echo "FAILED: errors: $(cat err)" >&2; exit 1; }
printf 'tree/sub/link.ogf\tlinked\ntree/sub/own.ogf\town\n' >expected
tr '\\' / <out | cmp - expected || { echo "FAILED: output: $(cat out)" >&2; exit 1; }
echo "links in the walk: passed"
