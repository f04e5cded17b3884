#!/usr/bin/env bash
# The Linux build and its whole test suite, the window's end-to-end run and what a screen reader
# hears included.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset linux
cmake --build --preset linux
ctest --preset linux
bash tools/e2e-linux.sh build/linux
bash tools/test-atspi.sh build/linux
