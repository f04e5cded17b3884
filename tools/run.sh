#!/usr/bin/env bash
# Builds Quenlarch for Linux and starts it (needs a display).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh run
cmake --preset run
cmake --build --preset run --target Quenlarch
exec build/run/app/Quenlarch
