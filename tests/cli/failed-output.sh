#!/usr/bin/env bash
# The real quenlarch-names with an output that cannot be written: started with standard output
# closed, or writing to a full disk. Each says why once, with the system's reason, and ends with
# status 1, and the files' own errors still follow. Usage: failed-output.sh program
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '\0name\0' >a.ogf

fail() {
  echo "FAILED: $*: $(cat err)" >&2
  exit 1
}

# expect REASON ARGUMENTS... (standard output set up by the caller): the one message and status 1.
expect() {
  local reason=$1 status=0
  shift
  "$program" "$@" 2>err || status=$?
  [ "$status" = 1 ] || fail "$* ended with $status"
  [ "$(grep -c '^quenlarch-names: Stream write error' err)" = 1 ] || fail "$*: not one message"
  grep -qFx "quenlarch-names: Stream write error: $reason" err || fail "$*: not the reason"
}

for arguments in "a.ogf" "--version" "a.ogf missing.ogf"; do
  # shellcheck disable=SC2086  # the words are the arguments
  expect "Bad file descriptor" $arguments >&-
  # shellcheck disable=SC2086
  expect "No space left on device" $arguments >/dev/full
done
grep -q '^quenlarch-names: missing.ogf: ' err || fail "no error for the missing file"

# Nothing to write is no failure.
status=0
"$program" -L a.ogf >&- 2>err || status=$?
if [ "$status" != 0 ] || [ -s err ]; then fail "-L a.ogf with nothing to write ended with $status"; fi
echo "failed output: passed"
