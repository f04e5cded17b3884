#!/usr/bin/env bash
# Builds and runs the benchmarks. First quenlarch-names over many small files, which prints
# batch_floor_ratio=<its CPU / an io_uring floor's in C>, startup_ratio=<its CPU on one small file /
# a minimal process's>, same_calls_ratio=<its CPU / that of a C process that makes the same calls>
# and last batch_ratio=<quenlarch-names time / plain loop time>; then quenlarch-names over large
# files, which prints big_ratio=<quenlarch-names time / plain whole read time> and last
# big_peak_kib=<its peak memory on one 2 GiB file>; then the extraction of one large file, whose
# last line, and the script's, is read_ratio=<extract time / plain read time>.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset bench
cmake --build --preset bench --target batch_bench big_bench extract_bench
echo "== quenlarch-names -r over 10,000 small files"
build/bench/bench/batch_bench
echo "== quenlarch-names -r over 200 files of 50 MiB, and on one of 2 GiB"
build/bench/bench/big_bench
echo "== one extraction of a large file"
build/bench/bench/extract_bench --benchmark_color=false "$@"
