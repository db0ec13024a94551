#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, skipping those already present, then
# cross-builds Vernick's libraries for Windows (scripts/build-windows-deps.sh) unless they are built.
# A fresh cloud machine runs its own apt at first boot: while another process holds the package
# manager's lock, this waits for it, up to APT_LOCK_WAIT seconds (600 by default), then gives up.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build
  libwxgtk3.2-dev libgtk-3-dev libtinyxml2-dev
  libgtest-dev googletest
  clang clang-format libclang-rt-14-dev valgrind
  xvfb xauth xdotool openbox wmctrl x11-utils x11-xkb-utils
  file dpkg-dev lintian man-db
  locales
)
# The Windows build: the mingw-w64 cross compiler and windres, Wine to run its tests, pefile to read
# Buildmark's version resource back, unzip to look into the zip; wxWidgets and tinyxml2 for it are
# cross-built from Debian's sources below (dpkg-dev unpacks them). Without its preloader, which
# Debian only suggests, Wine reserves none of the addresses it needs, and now and then a program
# fails at start because the kernel put something else there ("failed to map the shared user data").
packages+=(
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
  wine wine64 wine64-preloader
  python3-pefile unzip
)

# One query for all of them: a machine that has everything pays for nothing more.
declare -A installed=()
while read -r name; do
  installed[$name]=1
done < <(dpkg-query -W -f='${Status} ${Package}\n' "${packages[@]}" 2>/dev/null | sed -n 's/^install ok installed //p')
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
deadline=$((SECONDS + ${APT_LOCK_WAIT:-600}))

# apt-get "$@", run again while the lock is held by someone else and time is left.
apt_get() {
  local errors status
  errors=$(mktemp)
  while true; do
    status=0
    # Its errors go to a file first: a process substitution's tee may not have written them yet when
    # they are read.
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=$((deadline - SECONDS)) "$@" \
      2>"$errors" || status=$?
    cat "$errors" >&2
    if [ "$status" -eq 0 ] || ! grep -qiE 'could not get lock|unable to (acquire|lock)' "$errors"; then
      rm -f "$errors"
      return "$status"
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      rm -f "$errors"
      echo "install-deps: another process still holds the package manager's lock after" \
           "${APT_LOCK_WAIT:-600} s; giving up (APT_LOCK_WAIT sets how long to wait)" >&2
      return "$status"
    fi
    echo "install-deps: another process holds the package manager's lock; waiting" \
         "($((deadline - SECONDS)) s left)" >&2
    sleep 2
  done
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Vernick's toolkit for the Windows build: built once per machine (see docs/windows.md for
# how long), then only checked. VT_WINDOWS_DEPS_SKIP=1 leaves it out, for a machine that builds for Linux only.
[ "${VT_WINDOWS_DEPS_SKIP:-0}" = 1 ] || "$(dirname "$0")/build-windows-deps.sh"
