#!/usr/bin/env bash
# The real quenlarch-names through its standard streams: bytes as they are (no newline
# translation), UTF-8 paths from the command line, the exit statuses, and a reader that stops
# early. Usage: real-program.sh [emulator...] program
set -euo pipefail
program=("$@")
export LC_ALL=C.UTF-8  # how an emulator decodes the arguments
# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "$0")/common.sh"

# run STATUS ARGUMENTS...: runs the program into out and err, expecting the exit status.
run() {
  local expected=$1 status=0
  shift
  "${program[@]}" "$@" >out 2>err || status=$?
  [ "$status" = "$expected" ] || fail "$* ended with $status, expected $expected: $(cat err)"
}

# A name with a newline, a CR and a byte that is no UTF-8, in a file whose name is not ASCII.
printf '\0a\nb\r\377\0' >"dé.ogf"
printf '\0x\0' >other.ogf
run 0 -0 "dé.ogf" other.ogf
printf 'dé.ogf\0a\nb\r\377\0other.ogf\0x\0' >expected
cmp out expected || fail "output: $(od -An -c out)"
[ ! -s err ] || fail "unexpected errors: $(cat err)"
echo "raw bytes and UTF-8 paths: passed"

run 1 other.ogf missing.ogf
printf 'other.ogf\tx\n' >expected
cmp out expected || fail "output beside a missing file: $(od -An -c out)"
cp err expected-missing
grep -qx 'quenlarch-names: missing.ogf: .*[^.]' err || fail "error for a missing file: $(cat err)"
run 2 --no-such-option other.ogf
if [ "$(wc -l <err)" != 1 ] || ! grep -q '^quenlarch-names: .*Usage: ' err; then
  fail "usage error: $(cat err)"
fi
# Every option is checked before the help or the version is done.
for arguments in "--help --bogus" "-V -x other.ogf"; do
  # shellcheck disable=SC2086 # the words are the arguments
  run 2 $arguments
  [ ! -s out ] || fail "$arguments printed: $(head -c 300 out)"
done
echo "exit statuses: passed"

# Windows' own way to ask for the help.
if [[ ${program[-1]} == *.exe ]]; then
  run 0 '/?'
  head -n 1 out | grep -q '^Usage: quenlarch-names ' || fail "/? printed: $(head -c 300 out)"
  echo "/? as --help: passed"
fi

# "-" reads standard input whole, wherever it stands among the files.
run 0 -c other.ogf - <"dé.ogf"
printf 'other.ogf\t1\n(standard input)\t1\n' >expected
cmp out expected || fail "standard input: $(od -An -c out)"
# No FILE: standard input that is not a terminal is read, named as "-" is; -r walks the folder.
printf 'dé.ogf\t1\nother.ogf\t1\n' >expected-walk
for case in "names:" "names-H:-H" "paths:-l" "walk:-rc"; do
  run 0 ${case#*:} <"dé.ogf"
  case ${case%%:*} in
  names) printf 'a\nb\r\377\n' >expected ;;
  names-H) printf '(standard input)\ta\nb\r\377\n' >expected ;;
  paths) printf '(standard input)\n' >expected ;;
  walk) mv expected-walk expected ;;
  esac
  cmp out expected || fail "no FILE, ${case#*:}: $(od -An -c out)"
done
# A pipe too, and an empty one is a file with no names.
printf '\0p\0' | run 0 -c
[ "$(cat out)" = 1 ] || fail "no FILE from a pipe: $(od -An -c out)"
run 0 -c </dev/null
[ "$(cat out)" = 0 ] || fail "no FILE from /dev/null: $(od -An -c out)"
# A closed standard input is no empty one: named as "-", the error of a file, and with no FILE
# the usage error says that it is closed. (Wine gives a program a handle there all the same; the
# Windows tests start it without one.)
if [[ ${program[-1]} != *.exe ]]; then
  run 1 -c other.ogf - <&-
  [ "$(cat out)" = "$(printf 'other.ogf\t1')" ] || fail "- closed: $(od -An -c out)"
  grep -qx 'quenlarch-names: (standard input): Bad file descriptor' err || fail "- closed: $(cat err)"
  run 2 -c <&-
  grep -q 'and standard input is closed\. Usage: ' err || fail "no FILE, closed: $(cat err)"
fi
# A folder as standard input cannot be walked: its error has no hint of -r.
run 1 -c - <.
grep -q '^quenlarch-names: (standard input): ' err || fail "- a folder: $(cat err)"
! grep -q -- '-r' err || fail "- a folder: $(cat err)"
echo "standard input: passed"

# An output that cannot be written: one message and status 1, for the help and the version too,
# and the error of a file after it still shows.
for arguments in --help --version "other.ogf missing.ogf"; do
  # shellcheck disable=SC2086 # the arguments are split on purpose
  status=0 && "${program[@]}" $arguments >/dev/full 2>err || status=$?
  [ "$status" = 1 ] || fail "$arguments into a full disk ended with $status: $(cat err)"
  head -n 1 err | grep -qx 'quenlarch-names: Stream write error: ..*' ||
    fail "$arguments into a full disk: $(cat err)"
done
[ "$(sed -n 2p err)" = "$(cat expected-missing)" ] || fail "the missing file after a failed output: $(cat err)"
# A closed standard output: Linux may give the program /dev/null in its place; nowhere an abort.
status=0 && "${program[@]}" --version >&- 2>err || status=$?
case $status in
0) ;;
1) grep -qx 'quenlarch-names: Stream write error: ..*' err || fail "--version into a closed output: $(cat err)" ;;
*) fail "--version into a closed output ended with $status: $(cat err)" ;;
esac
echo "full output: passed"

# Megabytes of names into a reader that takes ten bytes and leaves.
python3 -c 'import sys; sys.stdout.buffer.write(b"\0\0" + b"name0001\0" * 300000)' >many.ogf
# Once as a shell starts it, once with SIGPIPE ignored, so that the write itself fails.
for pipe_signal in default ignored; do
  set +e +o pipefail
  (
    [ $pipe_signal = default ] || trap '' PIPE
    exec "${program[@]}" many.ogf 2>err
  ) | head -c 10 >/dev/null
  status=${PIPESTATUS[0]}
  set -e -o pipefail
  [ "$status" = 0 ] || [ "$status" = 141 ] ||
    fail "a closed pipe (SIGPIPE $pipe_signal) ended it with status $status"
  [ ! -s err ] || fail "a closed pipe (SIGPIPE $pipe_signal) wrote errors: $(head -c 300 err)"
  echo "closed pipe, SIGPIPE $pipe_signal: passed (status $status)"
done
