#!/usr/bin/env bash
# Quick start 2: install what is missing (the Windows libraries only for the Windows stage), then
# check and test in every stage: the code's format (clang-format and line lengths), the normal build
# (which also runs Buildmark's end-to-end suites under valgrind's memcheck), the same suite under
# AddressSanitizer + UndefinedBehaviorSanitizer, the Windows cross-build of both programs with their
# suites under Wine, and a short run of every fuzzing harness. Every stage runs even when an earlier
# one failed; the end is one line per stage, and the exit status is 1 when any stage failed.
# scripts/run-tests.sh [STAGE...] runs only the stages named. VT_JOBS sets how many jobs each build
# and each ctest run starts at once (the machine's processor count by default).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh

# A stage is a function stage_NAME, listed in stages; it fails at its first failing command.
stages=(format default sanitize windows fuzz)

stage_format() {
  scripts/check-format.sh
}

stage_default() {
  scripts/build.sh default
  ctest --preset default -j "$VT_JOBS"
}

stage_sanitize() {
  scripts/build.sh sanitize
  ctest --preset sanitize -j "$VT_JOBS"
}

stage_windows() {
  scripts/build.sh windows
  # The console and dialog tests need a desktop, which Wine has only on a display.
  scripts/with-xvfb.sh ctest --preset windows -j "$VT_JOBS"
}

stage_fuzz() {
  scripts/run-fuzz-smoke.sh
}

if (($# > 0)); then
  for name in "$@"; do
    declare -F "stage_$name" >/dev/null || { echo "no stage $name; the stages: ${stages[*]}" >&2; exit 2; }
  done
  stages=("$@")
fi

# Only the Windows stage needs the cross-built libraries, whose first build takes many minutes.
windows_deps_skip=${VT_WINDOWS_DEPS_SKIP:-0}
[[ " ${stages[*]} " == *" windows "* ]] || windows_deps_skip=1
VT_WINDOWS_DEPS_SKIP=$windows_deps_skip scripts/install-deps.sh
# The suite checks the clock's own dates; its SOURCE_DATE_EPOCH cases set the variable themselves.
unset SOURCE_DATE_EPOCH

summary=()
failed=0
for name in "${stages[@]}"; do
  echo "=== $name"
  start=$SECONDS
  # In a subshell of its own, so that its failure ends the stage and not the script; errexit holds
  # there only when the subshell's status is not tested, hence the status read afterwards.
  set +e
  (set -e; "stage_$name")
  status=$?
  set -e
  elapsed=$((SECONDS - start))
  if ((status == 0)); then result=passed; else result="failed (status $status)"; failed=1; fi
  summary+=("$(printf '%-10s %-19s %dm%02ds' "$name" "$result" $((elapsed / 60)) $((elapsed % 60)))")
done

echo "=== summary"
printf '%s\n' "${summary[@]}"
exit "$failed"
