#!/usr/bin/env bash
# Builds and runs the benchmarks, each under a heading, and prints every figure beside its target
# (the figures without one are for reference). A recently changed file is read twice, so each part
# first reads the files it has just written (the recent_ figures), then waits until they are older
# than the machine's window, and every figure after is for files at rest; where that window is
# longer than two minutes, it says so instead and the figures after are for recent files. The
# sides of each comparison run in turn and the figures are medians; on a shared machine, compare
# CPU figures rather than wall times, and run it more than once.
#   many small files:  floor_cpu_ratio, same_calls_ratio, startup_ratio, and as root cold_ratio
#   many or large names: many_names_cpu_ratio, many_names_peak_kib, large_names_count_peak_kib,
#                        large_names_peak_kib
#   large files:       nozero_peak_kib, nozero_cpu_ratio, big_ratio, big_peak_kib
#   one extraction:    extract_peak_kib_over_file_size, read_ratio (the script's last line)
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset bench
cmake --build --preset bench --target batch_bench many_bench big_bench extract_bench

# Figures that the programs print bare get their note here.
annotate() {
  awk '/^[a-z_]+=[0-9.]+$/ { print $0 "  (no target: for reference)"; next } { print }'
}

echo "== quenlarch-names -r over 10,000 small files, warm and cold cache"
build/bench/bench/batch_bench | annotate
echo "== quenlarch-names on a million names, and on 64 files that are one 2 MiB name each"
build/bench/bench/many_bench | annotate
echo "== quenlarch-names -r over 200 files of 50 MiB, on one of 256 MiB without zeros and one of 2 GiB"
build/bench/bench/big_bench | annotate
echo "== one extraction of a large file"
build/bench/bench/extract_bench --benchmark_color=false "$@" | annotate
