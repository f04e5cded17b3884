#!/usr/bin/env bash
# The Linux build and its whole test suite, the window's end-to-end run included.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build/linux -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/linux
ctest --test-dir build/linux --output-on-failure -j2
bash tools/e2e-linux.sh build/linux
