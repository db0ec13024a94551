#!/usr/bin/env bash
# Checks that every C and C++ file that git tracks is as clang-format (.clang-format) writes it, listing
# those that are not; scripts/check-format.sh --fix rewrites them instead. The headers the tools generate
# for themselves are compared byte for byte with what the tools write, so they are left out.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.c' '*.cpp' '*.h' ':!:apps/buildmark/appVersion.h' ':!:apps/semver/version.h')
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
unformatted=()
for file in "${files[@]}"; do
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if ((${#unformatted[@]} > 0)); then
  printf 'not formatted as .clang-format says (scripts/check-format.sh --fix rewrites them):\n' >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "format: ${#files[@]} files as .clang-format says"
