#!/usr/bin/env bash
# Builds and runs the benchmark; its last line is read_ratio=<extract time / plain read time>.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset bench
cmake --build --preset bench --target extract_bench
build/bench/bench/extract_bench --benchmark_color=false "$@"
