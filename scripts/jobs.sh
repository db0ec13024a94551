# Sourced by every script that builds or tests: VT_JOBS is how many jobs each build and each ctest run
# may start at once, the machine's processor count by default. It is checked here once and exported,
# so that the builds that tests make of their own projects take the same count.
VT_JOBS=${VT_JOBS:-$(nproc)}
if ! [[ $VT_JOBS =~ ^[1-9][0-9]*$ ]]; then
  echo "VT_JOBS must be a whole number of jobs above 0, not \"$VT_JOBS\"" >&2
  exit 2
fi
export VT_JOBS
