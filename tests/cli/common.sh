# shellcheck shell=bash
# Sourced by the scripts beside it: strict mode, a scratch folder that is the current folder and
# goes away at the end, and fail. Source it after reading the arguments, as it changes folder.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
