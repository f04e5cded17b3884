#!/usr/bin/env bash
# Builds Quenlarch for Linux and starts it (needs a display).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh run
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENLARCH_TESTS=OFF
cmake --build build/run --target Quenlarch
exec build/run/app/Quenlarch
