#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian machine. Run as root.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-dev python3
  googletest libgtest-dev libbenchmark-dev nlohmann-json3-dev
  qt6-base-dev
  xvfb xauth xdotool x11-apps imagemagick
  g++-mingw-w64-i686 wine wine32:i386
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
