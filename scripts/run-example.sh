#!/usr/bin/env bash
# Quick start 1: install what is missing, build the two programs (no tests) and install them into
# build/example/prefix, then build examples/hello against that prefix as any CMake project would,
# run it, and build and run it again: the first build raised the version once, the second one,
# with nothing to do, leaves it. Last, it gives the build a CI run's number. VT_JOBS sets how many
# jobs the builds start at once (the machine's processor count by default).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
# The example is a Linux build: the Windows libraries' cross-build (minutes, once) is not needed here.
VT_WINDOWS_DEPS_SKIP=1 scripts/install-deps.sh

tools=build/example/tools
prefix=$PWD/build/example/prefix
hello=build/example/hello
cmake -S . -B "$tools" -DCMAKE_BUILD_TYPE=Release -DVT_TESTS=OFF >/dev/null
cmake --build "$tools" -j "$VT_JOBS" >/dev/null
cmake --install "$tools" --prefix "$prefix" >/dev/null
echo "Installed into $prefix: $(cd "$prefix" && echo bin/*)"

# A fresh build folder each time, so that the count starts again from the committed files.
rm -rf "$hello"
cmake -S examples/hello -B "$hello" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
# Both version steps are silent, so the build needs no display.
build() { cmake --build "$hello" -j "$VT_JOBS"; }

echo "=== examples/hello, first build (the committed files hold build 41)"
build
"$hello/hello"
echo "=== examples/hello, built again with nothing changed"
build
"$hello/hello"
echo "The raised numbers are kept in $hello/hello-version/."
echo "=== examples/hello with a CI run's number: -DVERSIONTOOLS_BUILD_NUMBER=1234"
cmake "$hello" -DVERSIONTOOLS_BUILD_NUMBER=1234 >/dev/null
build
"$hello/hello"
