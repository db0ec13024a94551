#!/usr/bin/env bash
# Builds the libFuzzer harnesses (fuzz preset, warnings as errors) and runs each one over its seed
# corpus and then for a short bounded time, FUZZ_SECONDS (20) each; fails on any crash.
# For long runs: fuzz/run.sh HARNESS|all SECONDS.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset fuzz -DVT_WERROR=ON >/dev/null
exec fuzz/run.sh all "${FUZZ_SECONDS:-20}"
