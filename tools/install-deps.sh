#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian machine. Run as root.
# Usage: install-deps.sh [run|all]   (run: what building and starting the program needs)
set -euo pipefail

packages=(cmake ninja-build g++ python3 nlohmann-json3-dev qt6-base-dev)
# The manual page of quenlarch-names is made from its --help.
packages+=(help2man)
# quenlarch-names batches the reading of many files through io_uring.
packages+=(pkg-config liburing-dev)
if [ "${1:-all}" = all ]; then
  packages+=(
    clang libclang-rt-dev googletest libgtest-dev libbenchmark-dev
    xvfb xauth xdotool x11-apps imagemagick desktop-file-utils
    shared-mime-info xdg-utils libfile-mimeinfo-perl
    g++-mingw-w64-i686 wine wine32:i386
  )
  # The shells whose completions are tested, and the user's man that finds the manual page.
  packages+=(bash-completion zsh fish man-db)
  packages+=(appstream libglib2.0-bin) # check the description for software centres and the entry
  packages+=(python3-pyatspi at-spi2-core dbus)  # a screen reader's client and its buses
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
fi
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
