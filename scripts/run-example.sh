#!/usr/bin/env bash
# Quick start 1: install what is missing, build, and run both programs on the bundled example.
# The example is copied to build/example so that the checked-in files stay as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh default

bin=$PWD/build/bin
work=$PWD/build/example
rm -rf "$work"
cp -r examples/hello "$work"
cd "$work"

"$bin/Buildmark" -i
# A silent run on a version.xml that loads needs no display.
"$bin/Vernick" -s -r

c++ -std=c++17 -Wall -Werror -o hello hello.cpp
./hello
