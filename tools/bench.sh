#!/usr/bin/env bash
# Builds and runs the benchmarks. First quenlarch-names over many small files, whose last line is
# batch_ratio=<quenlarch-names time / plain loop time>; then the extraction of one large file,
# whose last line, and the script's, is read_ratio=<extract time / plain read time>.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset bench
cmake --build --preset bench --target batch_bench extract_bench
echo "== quenlarch-names -r over 10,000 small files"
build/bench/bench/batch_bench
echo "== one extraction of a large file"
build/bench/bench/extract_bench --benchmark_color=false "$@"
