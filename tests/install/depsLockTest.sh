#!/usr/bin/env bash
# scripts/install-deps.sh waits while another process holds the package manager's lock, gives up
# with a message when its wait runs out, and fails at once on any other apt error. dpkg-query,
# apt-get and sudo are stand-ins on PATH: the first reports nothing installed, the second fails
# with apt's lock message for its first LOCKED_RUNS runs.
#   depsLockTest.sh SCRATCH SOURCE_ROOT ...
source "$(dirname "$0")/common.sh"
# The apt-get stand-in fetches no sources to cross-build.
export VT_WINDOWS_DEPS_SKIP=1

stubs=$scratch/stubs
mkdir -p "$stubs"
printf '#!/bin/sh\nexit 1\n' >"$stubs/dpkg-query"
printf '#!/bin/sh\nexec "$@"\n' >"$stubs/sudo"
cat >"$stubs/apt-get" <<'STUB'
#!/bin/sh
echo x >>"$CALLS"
if [ "$(wc -l <"$CALLS")" -le "$LOCKED_RUNS" ]; then
  echo "E: $FAILURE" >&2
  exit 100
fi
echo "$*" >>"$RAN"
STUB
chmod +x "$stubs"/*

# run_case NAME LOCKED_RUNS APT_LOCK_WAIT FAILURE: runs the script; leaves its status, errors and the
# apt-get commands that went through in $status, $errors and $ran.
run_case() {
  export CALLS=$scratch/$1.calls RAN=$scratch/$1.ran LOCKED_RUNS=$2 APT_LOCK_WAIT=$3 FAILURE=$4
  : >"$CALLS"
  : >"$RAN"
  status=0
  PATH=$stubs:$PATH bash "$source_root/scripts/install-deps.sh" >/dev/null 2>"$scratch/$1.errors" || status=$?
  errors=$(cat "$scratch/$1.errors")
  ran=$(sed 's/^-o DPkg::Lock::Timeout=[0-9]* //' "$RAN")
}
lock="Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)"

run_case waits 2 60 "$lock"
expect_equal "waits: status" 0 "$status"
[[ $(grep -c "holds the package manager's lock; waiting" <<<"$errors") -eq 2 ]] || fail "waits: $errors"
[[ $ran == "update -qq"$'\n'"install -y -qq --no-install-recommends "* ]] || fail "waits: ran $ran"

run_case givesUp 1000 3 "$lock"
[[ $status -ne 0 ]] || fail "givesUp: succeeded"
[[ $errors == *"still holds the package manager's lock after 3 s; giving up"* ]] || fail "givesUp: $errors"

run_case otherError 1000 60 "Unable to locate package libwxgtk3.2-dev"
[[ $status -ne 0 ]] || fail "otherError: succeeded"
expect_equal "otherError: apt-get runs" 1 "$(wc -l <"$CALLS")"
echo "install-deps lock waiting: OK"
