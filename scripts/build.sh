#!/usr/bin/env bash
# Configures and builds one preset, VT_JOBS jobs at once: scripts/build.sh [default|sanitize|release|windows]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
source scripts/jobs.sh
cmake --preset "$preset" -DVT_WERROR=ON >/dev/null
cmake --build --preset "$preset" -j "$VT_JOBS"
