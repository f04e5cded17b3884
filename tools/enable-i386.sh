#!/usr/bin/env bash
# Lets this machine run 32-bit x86 Linux programs, as Wine's 32-bit loader is. Where the kernel
# runs none (no 32-bit compatibility mode, as on some virtual machines), qemu's user-mode
# emulator runs them through binfmt_misc. A qemu older than 9 (bookworm has 7.2) cannot run Wine,
# so the one from the distribution's backports is taken. Run as root; it does nothing where 32-bit
# programs already run.
set -euo pipefail

runs_i386() { /lib/ld-linux.so.2 --version >/dev/null 2>&1; }
runs_i386 && exit 0

conf=/usr/share/qemu/binfmt.d/qemu-i386.conf
if [ ! -f "$conf" ] || ! qemu-i386 --version 2>/dev/null | grep -qE 'version (9|[1-9][0-9])\.'; then
  # Backports come from the same Debian mirror that the machine already uses.
  mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null ||
    true)
  [ -n "$mirror" ] || mirror=$(awk '/^deb / {print $2; exit}' /etc/apt/sources.list)
  # shellcheck source=/dev/null
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || { echo "enable-i386: no VERSION_CODENAME in /etc/os-release" >&2; exit 1; }
  backports=$codename-backports
  echo "deb $mirror $backports main" >"/etc/apt/sources.list.d/$backports.list"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -t "$backports" qemu-user
fi

binfmt=/proc/sys/fs/binfmt_misc
mountpoint -q "$binfmt" || mount -t binfmt_misc binfmt_misc "$binfmt"
[ -e "$binfmt/qemu-i386" ] && echo -1 >"$binfmt/qemu-i386"
cat "$conf" >"$binfmt/register"

runs_i386 || {
  echo "enable-i386: 32-bit programs still do not run" >&2
  exit 1
}
