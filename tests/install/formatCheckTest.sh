#!/usr/bin/env bash
# scripts/check-format.sh in a scratch repository: it lists as FILE:LINE every line over 120 columns
# (characters, not bytes) of the CMake and shell files that git tracks, shell scripts known by their
# name or by their first line, and fails; other files and untracked ones are not its business. With
# those lines wrapped, it passes.
#   formatCheckTest.sh SCRATCH SOURCE_ROOT ...
source "$(dirname "$0")/common.sh"

repo=$scratch/repo
mkdir -p "$repo/scripts" "$repo/cmake" "$repo/.ci"
cp "$source_root/scripts/check-format.sh" "$repo/scripts/"
cp "$source_root/.clang-format" "$repo/"
cd "$repo"
git init -q

# line N CHARACTER: N times CHARACTER after a comment sign.
line() {
  printf '#'
  printf "$2%.0s" $(seq $(($1 - 1)))
  printf '\n'
}
printf 'int main() { return 0; }\n' >main.cpp
{ echo "project(p)"; line 121 x; line 120 x; } >CMakeLists.txt
{ line 120 é; line 121 é; } >cmake/tool.cmake.in
{ echo "#!/usr/bin/env bash"; echo "set -e"; line 121 x; } >.ci/run
{ echo "#!/bin/sh"; line 130 x; } >build.sh
{ echo "#!/usr/bin/env python3"; line 200 x; } >tool.py
line 200 x >notes.txt
git add .
line 200 x >untracked.sh

status=0
scripts/check-format.sh >"$scratch/out" 2>"$scratch/errors" || status=$?
expect_equal "status with long lines" 1 "$status"
expect_equal "lines listed" "CMake and shell lines over 120 columns:
  .ci/run:3
  CMakeLists.txt:2
  build.sh:2
  cmake/tool.cmake.in:2" "$(cat "$scratch/errors")"
# Nothing wraps them: --fix, which rewrites the C++, still fails.
scripts/check-format.sh --fix >/dev/null 2>&1 && fail "--fix passed with long lines"

{ echo "project(p)"; line 120 x; } >CMakeLists.txt
line 120 é >cmake/tool.cmake.in
{ echo "#!/usr/bin/env bash"; echo "set -e"; } >.ci/run
echo "#!/bin/sh" >build.sh
# The fifth file is check-format.sh itself.
scripts/check-format.sh >"$scratch/out" 2>"$scratch/errors" || fail "wrapped: $(cat "$scratch/errors")"
expect_equal "wrapped" "format: 1 files as .clang-format says
line length: 5 CMake and shell files within 120 columns" "$(cat "$scratch/out")"
echo "format check of long lines: OK"
