#!/usr/bin/env bash
# Checks that every C and C++ file that git tracks is as clang-format (.clang-format) writes it, listing
# those that are not; scripts/check-format.sh --fix rewrites them instead. The headers the tools generate
# for themselves are compared byte for byte with what the tools write, so they are left out.
# Then checks that no line of a tracked CMake or shell file is over 120 columns, listing each such line
# as FILE:LINE; no tool wraps those, --fix neither.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.c' '*.cpp' '*.h' ':!:apps/buildmark/appVersion.h' ':!:apps/semver/version.h')
failed=0
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
else
  unformatted=()
  for file in "${files[@]}"; do
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
  done
  if ((${#unformatted[@]} > 0)); then
    printf 'not formatted as .clang-format says (scripts/check-format.sh --fix rewrites them):\n' >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    failed=1
  else
    echo "format: ${#files[@]} files as .clang-format says"
  fi
fi

# Shell scripts are known by their name or, without one that says so, by their first line.
mapfile -t scripts < <({
  git ls-files '*CMakeLists.txt' '*.cmake' '*.cmake.in' '*.sh' '*.sh.in'
  git grep -I -n -E '^#!.*[/ ](ba|da)?sh( |$)' -- ':!:*.sh' ':!:*.sh.in' | sed -n 's/:1:.*//p'
} | LC_ALL=C sort -u)
# Columns are characters, not bytes.
mapfile -t long < <(LC_ALL=C.UTF-8 grep -H -n '.\{121,\}' "${scripts[@]}" | cut -d: -f1,2)
if ((${#long[@]} > 0)); then
  printf 'CMake and shell lines over 120 columns:\n' >&2
  printf '  %s\n' "${long[@]}" >&2
  failed=1
else
  echo "line length: ${#scripts[@]} CMake and shell files within 120 columns"
fi
exit "$failed"
