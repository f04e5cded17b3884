#!/usr/bin/env bash
# Fuzzes the scanner against the reference for a bounded time; any crash or mismatch fails.
# Run longer with: tools/test-fuzz.sh <seconds>
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQUENLARCH_FUZZ=ON -DQUENLARCH_GUI=OFF -DQUENLARCH_TESTS=OFF
cmake --build build/fuzz --target scan_fuzz
mkdir -p build/fuzz/corpus
build/fuzz/fuzz/scan_fuzz -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
  -artifact_prefix=build/fuzz/ build/fuzz/corpus
