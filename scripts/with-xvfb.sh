#!/bin/sh
# A private X display: Xvfb on a display number that the server picks itself, so that nothing depends on
# the machine's display or on a free number guessed. The tests, the install tests, the dialog test under
# Wine and the benchmarks all start their display with it.
#   scripts/with-xvfb.sh COMMAND [ARG...]  runs COMMAND with DISPLAY set to the server, then stops the
#                                          server; exits with COMMAND's status
#   scripts/with-xvfb.sh                   prints the display name (such as ":3") once the server accepts
#                                          clients, and keeps the server until the script gets SIGTERM,
#                                          SIGINT or SIGHUP
# XVFB_SCREEN sets the screen (default 1280x1024x24). When the server does not come up within 30 seconds,
# the script fails with status 1 and the server's own messages.
set -eu

work=$(mktemp -d "${TMPDIR:-/tmp}/with-xvfb.XXXXXX")
server=
stop() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

give_up() {
  echo "Xvfb: $1" >&2
  cat "$work/log" >&2
  exit 1
}

# -displayfd 3: the server writes its display number there once it accepts clients.
# -noreset: a server whose last client leaves resets itself, and the next program could meet it in the
# middle of that and fail to connect.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "${XVFB_SCREEN:-1280x1024x24}" \
  3>"$work/display" </dev/null >"$work/log" 2>&1 &
server=$!
tries=0
until [ -s "$work/display" ]; do
  kill -0 "$server" 2>/dev/null || give_up "the server ended before it was ready"
  tries=$((tries + 1))
  [ "$tries" -le 600 ] || give_up "no display number within 30 seconds"
  sleep 0.05
done
DISPLAY=:$(cat "$work/display")
export DISPLAY

if [ $# -eq 0 ]; then
  echo "$DISPLAY"
  # Returns early when a signal's trap runs.
  wait "$server" || true
  server=
  give_up "the server ended"
fi
status=0
"$@" || status=$?
exit "$status"
