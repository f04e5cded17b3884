#!/usr/bin/env bash
# A save sweeps only its own leftovers, which it opens and checks first: a symbolic link named like
# one (under Wine, made by Linux) is no leftover, and its target stays. A real leftover goes.
# Usage: sweep-links.sh [emulator...] replace_loop
set -euo pipefail
saver=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

mkdir list outside
printf 'keep\n' >outside/target.txt
ln -s ../outside/target.txt list/.Quenlarch.txt.31337-1.tmp
printf 'partial' >list/.Quenlarch.txt.31337-2.tmp

# Minutes: a first start under Wine on a loaded machine is slow.
timeout 900 "${saver[@]}" --once list/Quenlarch.txt || { echo "FAILED: the save failed" >&2; exit 1; }
[ "$(cat list/Quenlarch.txt)" = $'saved\r' ] || { echo "FAILED: the list was not saved" >&2; exit 1; }
[ "$(cat outside/target.txt 2>&1)" = keep ] || { echo "FAILED: the link's target is gone" >&2; exit 1; }
[ ! -e list/.Quenlarch.txt.31337-2.tmp ] || { echo "FAILED: the leftover stays" >&2; exit 1; }
echo "links in the sweep: passed"
