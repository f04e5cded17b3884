#!/usr/bin/env bash
# Fuzzes the scanner for a bounded time, shared by two targets: the scan against a plain
# reference, and the scan in chunks against the whole-buffer scan. Any crash or mismatch fails.
# Run longer with: tools/test-fuzz.sh <seconds>
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
half=$(((seconds + 1) / 2))

cmake --preset fuzz
cmake --build --preset fuzz --target scan_fuzz chunked_scan_fuzz
for target in scan_fuzz chunked_scan_fuzz; do
  mkdir -p "build/fuzz/corpus/$target"
  "build/fuzz/fuzz/$target" -max_total_time="$half" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/$target-" "build/fuzz/corpus/$target"
done
