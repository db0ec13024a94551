#!/usr/bin/env bash
# Configures and builds one preset: scripts/build.sh [default|sanitize|release]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
cmake --preset "$preset" -DVT_WERROR=ON >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
