#!/usr/bin/env bash
# Builds and runs the benchmark; its last line is read_ratio=<extract time / plain read time>.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUENLARCH_BENCH=ON -DQUENLARCH_GUI=OFF -DQUENLARCH_TESTS=OFF
cmake --build build/bench --target extract_bench
build/bench/bench/extract_bench --benchmark_color=false "$@"
