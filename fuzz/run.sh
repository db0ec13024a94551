#!/usr/bin/env bash
# Builds the fuzz preset and runs one harness, or all of them one after the other, for SECONDS each:
#   fuzz/run.sh iniFileFuzzer|buildInfoFuzzer|xmlFileFuzzer|initModeFuzzer|all SECONDS [libFuzzer options...]
# Seeds come from fuzz/corpus/<harness>/ (never written); new inputs collect in build-fuzz/corpus/<harness>/,
# crashing inputs in build-fuzz/artifacts/<harness>/ and the logs in build-fuzz/logs/. Fails on any crash.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh

harnesses=(iniFileFuzzer buildInfoFuzzer xmlFileFuzzer initModeFuzzer)
if [[ $# -lt 2 || ! $2 =~ ^[0-9]+$ ]]; then
  echo "usage: fuzz/run.sh iniFileFuzzer|buildInfoFuzzer|xmlFileFuzzer|initModeFuzzer|all SECONDS" \
       "[libFuzzer options...]" >&2
  exit 2
fi
which=$1
seconds=$2
shift 2
if [[ $which != all ]]; then
  [[ " ${harnesses[*]} " == *" $which "* ]] || { echo "unknown harness: $which" >&2; exit 2; }
  harnesses=("$which")
fi

[[ -f build-fuzz/CMakeCache.txt ]] || cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzzers -j "$VT_JOBS" >/dev/null

# Every input writes its files; a memory-backed folder keeps that from being the bottleneck.
if [[ -z ${TMPDIR:-} && -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi

failed=0
for harness in "${harnesses[@]}"; do
  work=build-fuzz/corpus/$harness
  artifacts=build-fuzz/artifacts/$harness
  log=build-fuzz/logs/$harness.log
  mkdir -p "$work" "$artifacts" build-fuzz/logs
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$artifacts/")
  [[ -f fuzz/dict/$harness.dict ]] && options+=(-dict="fuzz/dict/$harness.dict")
  if "build-fuzz/test-bin/$harness" "${options[@]}" "$@" "$work" "fuzz/corpus/$harness" >"$log" 2>&1; then
    echo "$harness: $(grep -E '^Done [0-9]+ runs' "$log")"
  else
    failed=1
    echo "$harness: FAILED, log in $log" >&2
    grep -E 'ERROR|SUMMARY|property violated|Test unit written' "$log" >&2 || tail -n 20 "$log" >&2
  fi
done
exit "$failed"
