#!/usr/bin/env bash
# Quick start 2: install what is missing, then build and run the whole suite twice: once in the
# normal build (which also runs Buildmark's end-to-end suites under valgrind's memcheck) and once
# under AddressSanitizer + UndefinedBehaviorSanitizer; then the Windows cross-build of Buildmark with
# its suites under Wine; last, a short run of every fuzzing harness.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The suite checks the clock's own dates; its SOURCE_DATE_EPOCH cases set the variable themselves.
unset SOURCE_DATE_EPOCH

jobs=$(nproc)
for preset in default sanitize; do
  echo "=== $preset build"
  scripts/build.sh "$preset"
  ctest --preset "$preset" -j "$jobs"
done

echo "=== windows build (Vernick and Buildmark, suites under Wine)"
scripts/build.sh windows
# The console and dialog tests need a desktop, which Wine has only on a display.
xvfb-run -a ctest --preset windows -j "$jobs"

echo "=== fuzzing harnesses"
scripts/run-fuzz-smoke.sh
