#!/usr/bin/env bash
# Fuzzes the scanner against the reference for a bounded time; any crash or mismatch fails.
# Run longer with: tools/test-fuzz.sh <seconds>
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

cmake --preset fuzz
cmake --build --preset fuzz --target scan_fuzz
mkdir -p build/fuzz/corpus
build/fuzz/fuzz/scan_fuzz -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
  -artifact_prefix=build/fuzz/ build/fuzz/corpus
