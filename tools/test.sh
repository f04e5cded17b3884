#!/usr/bin/env bash
# Installs what is missing, builds Quenlarch and runs every test: Linux with the real window, the
# install as an ordinary user, sanitizers, fuzzing, and the Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
bash tools/test-linux.sh
bash tools/test-install.sh
bash tools/test-sanitizers.sh
bash tools/test-fuzz.sh
bash tools/test-windows.sh
