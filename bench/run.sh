#!/usr/bin/env bash
# Benchmarks both programs against the floor and against peer tools, then writes
# docs/BENCHMARKS.md: installs what is missing, builds the release preset, runs every row.
# --keep-step keeps the section on the CMake build step, whose builds take the longest, as it is.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# The bench's own tools and peers; apt-get runs only when one of them is missing.
tools=(hyperfine bumpversion autorevision time xvfb git python3)
if [ "$(dpkg-query -W -f='${db:Status-Abbrev}\n' "${tools[@]}" 2>/dev/null | grep -c '^ii')" -ne ${#tools[@]} ]; then
  echo "Installing the bench's tools: ${tools[*]}"
  as_root=""
  [ "$(id -u)" -eq 0 ] || as_root="sudo"
  $as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq --no-install-recommends "${tools[@]}"
fi

build=$PWD/build-release
timeout 1800 scripts/build.sh release
timeout 600 cmake -S bench -B "$build/bench-floor" -DCMAKE_BUILD_TYPE=Release >/dev/null
timeout 600 cmake --build "$build/bench-floor" -j "$(nproc)"

# One X server for every GUI run. with-xvfb.sh starts it with -noreset: without, it would start itself
# anew each time a run's last connection closes, and the next run would wait for that: the rows would
# time the server's restarts as much as the programs.
work=$build/bench-work
mkdir -p "$work"
scripts/with-xvfb.sh timeout 3600 python3 bench/bench.py --bin "$build/bin" --floor "$build/bench-floor/wxFloor" \
  --example examples/hello --work "$work" --out docs/BENCHMARKS.md "$@"
