#!/bin/sh
# Vernick.com, the console companion, as a command prompt meets it: on a console of its own it waits for
# Vernick.exe, whose lines are on that console, and ends with its status; `Vernick` in a batch finds it
# before Vernick.exe and hands the arguments over exactly as written; without Vernick.exe beside it, it
# says so and fails.
# Usage: consoleCompanion.sh WINE_RUN BIN_DIR ON_CONSOLE_EXE ARGUMENTS_ECHO_EXE HOST_DRIVE
set -eu
wine_run=$1
bin=$2
on_console=$3
arguments_echo=$4
drive=$5

# A console of its own needs a desktop: under Wine, a display.
[ -n "${DISPLAY:-}" ] || exec "$(dirname "$0")/../../scripts/with-xvfb.sh" sh "$0" "$@"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
# The path that Windows programs see for a path of the host.
windows() { printf '%s%s' "$drive" "$1" | tr / '\\'; }

record() { # build
  printf '%s\r\n' '<Zyl_semver Version="1.0.0">' '    <General>' '        <companyName>Acme</companyName>' \
    '        <productName>Rocket</productName>' '        <copyright>(c) Acme</copyright>' '    </General>' \
    '    <Build>' '        <major>1</major>' '        <minor>4</minor>' '        <patch>7</patch>' \
    "        <build>$1</build>" '        <buildDate>1600000000</buildDate>' '    </Build>' '</Zyl_semver>'
}

# On a console, as typed at a prompt: the status, then the console's lines.
mkdir "$scratch/silent"
record 20 >"$scratch/silent/version.xml"
(cd "$scratch/silent" && "$wine_run" "$on_console" "$(windows "$bin/Vernick.com") -s -r") >"$scratch/silent.txt"
[ "$(cat "$scratch/silent.txt")" = "$(printf 'status 0\nZyl semVer (v 1.0.1 b78)')" ] ||
  fail "silent run: $(cat "$scratch/silent.txt")"
grep -q '<build>21</build>' "$scratch/silent/version.xml" || fail "silent run: version.xml not raised"
grep -q 'fullVersion = "1.4.7 b21"' "$scratch/silent/version.h" || fail "silent run: no version.h of build 21"

mkdir "$scratch/rejected"
record 20 >"$scratch/rejected/version.xml"
(cd "$scratch/rejected" && "$wine_run" "$on_console" "$(windows "$bin/Vernick.com") -x") >"$scratch/rejected.txt"
usage='Usage: Vernick [-h] [-M] [-m] [-p] [-r] [-s]'
[ "$(sed -n 1,3p "$scratch/rejected.txt")" = "$(printf 'status -1\nZyl semVer (v 1.0.1 b78)\n%s' "$usage")" ] ||
  fail "rejected command line: $(cat "$scratch/rejected.txt")"
[ "$(cat "$scratch/rejected/version.xml")" = "$(record 20)" ] || fail "rejected command line: version.xml changed"

# In a batch, with a stand-in for Vernick.exe that shows the command line it got: found through PATH, and
# named by a quoted path with a blank in it.
pair="$scratch/pair of programs"
mkdir "$pair" "$scratch/batch"
cp "$bin/Vernick.com" "$pair/"
cp "$arguments_echo" "$pair/Vernick.exe"
printf '@set PATH=%s;%%PATH%%\r\n@Vernick -s "a  b" c\r\n@"%s\\Vernick" -r\r\n@exit /b %%ERRORLEVEL%%\r\n' \
  "$(windows "$pair")" "$(windows "$pair")" >"$scratch/batch/run.cmd"
status=0
(cd "$scratch/batch" && "$wine_run" cmd /c run.cmd) >"$scratch/batch.txt" 2>&1 || status=$?
[ "$status" -eq 3 ] || fail "batch: status $status"
echoed=$(windows "$pair/Vernick.exe")
[ "$(cat "$scratch/batch.txt")" = "$(printf '"%s" -s "a  b" c\r\n"%s" -r\r' "$echoed" "$echoed")" ] ||
  fail "batch: $(cat "$scratch/batch.txt")"

# Alone.
mkdir "$scratch/alone"
cp "$bin/Vernick.com" "$scratch/alone/"
status=0
(cd "$scratch/alone" && "$wine_run" Vernick.com -s) >"$scratch/alone.out" 2>"$scratch/alone.err" || status=$?
[ "$status" -eq 255 ] || fail "alone: status $status"
grep -q '^unable to start Vernick.exe: .' "$scratch/alone.err" || fail "alone: $(cat "$scratch/alone.err")"
[ "$(wc -l <"$scratch/alone.err")" -eq 1 ] || fail "alone: not one line: $(cat "$scratch/alone.err")"
[ ! -s "$scratch/alone.out" ] || fail "alone: output $(cat "$scratch/alone.out")"

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed" >&2; exit 1; }
echo "companion behaves"
