#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, skipping those already present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libwxgtk3.2-dev libtinyxml2-dev
  libgtest-dev googletest
  clang libclang-rt-14-dev valgrind
  xvfb xauth xdotool openbox wmctrl x11-utils
)
# The Windows build of Buildmark: the mingw-w64 cross compiler and windres, Wine to run its tests,
# pefile to read its version resource back.
packages+=(
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
  wine wine64
  python3-pefile
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
