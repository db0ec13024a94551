#!/bin/sh
# Vernick.exe's dialog as a real window under Wine, on the display of the test command, driven from the
# host with xdotool: Return accepts (OK is the default button); Cancel, Escape and the close box keep the
# values as loaded; typing starts in the company name; texts come back with their bytes; counters beyond
# a spin control's range are kept exactly.
# Usage: vernickDialog.sh WINE_RUN VERNICK_EXE [SCREENSHOT.png]
set -eu
wine_run=$1
vernick=$2
screenshot=${3:-}
title='^Vernick - v\.1\.0\.1 b78$'

# The display of the test command (scripts/run-tests.sh gives the Windows suite one); a private one
# when there is none.
[ -n "${DISPLAY:-}" ] || exec "$(dirname "$0")/../../scripts/with-xvfb.sh" sh "$0" "$@"

scratch=$(mktemp -d)
wm=
cleanup() {
  [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
  [ ! -s "$scratch/keymap.xkb" ] || xkbcomp "$scratch/keymap.xkb" "$DISPLAY" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# The close box is a window manager's.
if ! wmctrl -m >/dev/null 2>&1; then
  openbox >/dev/null 2>&1 &
  wm=$!
  tries=0
  until wmctrl -m >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ "$tries" -lt 300 ] || { echo "no window manager" >&2; exit 1; }
    sleep 0.1
  done
fi

# The characters beyond ASCII that the cases type are put on keys that they do not use, before Wine
# starts: xdotool would map a spare key to each as it types it, which Wine now and then sees too late.
keymap=$scratch/keymap.xkb
if xkbcomp -xkb "$DISPLAY" "$keymap" 2>/dev/null; then
  sed -e 's/^\( *key <TLDE> *{\).*/\1 [ eacute, ediaeresis ] };/' \
      -e 's/^\( *key <BKSL> *{\).*/\1 [ copyright, ssharp ] };/' "$keymap" >"$keymap.typed"
  xkbcomp "$keymap.typed" "$DISPLAY" 2>/dev/null || true
fi

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# version.xml with the given counters and build date, as Vernick writes it: CR LF line ends.
record() { # company major minor patch build date
  printf '%s\r\n' '<Zyl_semver Version="1.0.0">' '    <General>' \
    "        <companyName>$1</companyName>" '        <productName>Rocket</productName>' \
    '        <copyright>(c) Acme</copyright>' '    </General>' '    <Build>' \
    "        <major>$2</major>" "        <minor>$3</minor>" "        <patch>$4</patch>" \
    "        <build>$5</build>" "        <buildDate>$6</buildDate>" '    </Build>' '</Zyl_semver>'
}

# One run: the stored record in a fresh folder, the dialog opened and given the focus, then the keys or
# the close request of "$@"; compares the saved file with $expected, whose @DATE@ stands for the run's date.
case_of() { # name stored expected action...
  name=$1 stored=$2 expected=$3
  shift 3
  dir=$scratch/$name
  mkdir "$dir"
  printf '%s\n' "$stored" >"$dir/version.xml"
  before=$(date +%s)
  (cd "$dir" && exec "$wine_run" "$vernick" >out.txt 2>err.txt) &
  run=$!
  # Asked again and again rather than with --sync: xdotool gives up when a window that other programs
  # on the display open and close vanishes while it looks.
  window=
  deadline=$(($(date +%s) + 120))
  while [ -z "$window" ] && [ "$(date +%s)" -lt "$deadline" ]; do
    window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] || sleep 0.2
  done
  if [ -z "$window" ]; then
    fail "$name: no dialog appeared"
    kill "$run" 2>/dev/null || true
    wait "$run" || true
    return
  fi
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowactivate --sync "$window"
  if [ -n "$screenshot" ] && [ "$name" = returnKey ]; then
    sleep 1
    import -frame -window "$window" "$screenshot"
  fi
  failed_before=$failures
  retry_until=$(($(date +%s) + 60))
  case $1 in
    close) wmctrl -i -c "$window" ;;
    # Cancel is the right one of the two buttons in the dialog's bottom right corner. On a busy machine
    # the dialog may still be laid out anew when the first click comes, so a click that finds the dialog
    # still open two seconds later is made again, for up to a minute.
    click-cancel)
      while [ "$(date +%s)" -lt "$retry_until" ] && xdotool getwindowname "$window" >/dev/null 2>&1; do
        eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || break
        xdotool mousemove --window "$window" $((WIDTH - 40)) $((HEIGHT - 18)) click 1 2>/dev/null || true
        sleep 2
      done ;;
    type) xdotool type --delay 50 "$2" && xdotool key Return ;;
    # The last character of the first field replaced by the text given.
    retype-last) xdotool key End BackSpace && xdotool type --delay 50 "$2" && xdotool key Return ;;
    # On a busy machine Wine may not take keys yet when the dialog first shows: a key that finds the
    # dialog still open two seconds later is given again, with the focus first, for up to a minute.
    *)
      keys=0
      while [ "$(date +%s)" -lt "$retry_until" ] && xdotool getwindowname "$window" >/dev/null 2>&1; do
        [ "$keys" -eq 0 ] || xdotool windowfocus --sync "$window" 2>/dev/null || true
        xdotool key "$1" 2>/dev/null || true
        keys=$((keys + 1))
        sleep 2
      done ;;
  esac
  # A key that went astray leaves the dialog open: the run is ended after a minute, and whether its
  # dialog was still open then is noted, since the window goes with the run. The watchdog's sleep,
  # left behind when the run ends first, holds none of the test's outputs, which the test command
  # would wait for.
  (
    sleep 60
    shown=closed
    ! xdotool getwindowname "$window" >/dev/null 2>&1 || shown="still open"
    echo "$shown" >"$scratch/$name.ended"
    kill "$run" 2>/dev/null
  ) </dev/null >/dev/null 2>&1 &
  watchdog=$!
  status=0
  wait "$run" || status=$?
  kill "$watchdog" 2>/dev/null || true
  after=$(date +%s)
  if [ "$status" -ne 0 ]; then
    ended=
    [ ! -f "$scratch/$name.ended" ] || ended=", ended after a minute with its dialog $(cat "$scratch/$name.ended")"
    fail "$name: exit status $status$ended: $(cat "$dir/err.txt")"
  fi
  [ "$(cat "$dir/out.txt")" = "$(printf 'Zyl semVer (v 1.0.1 b78)\r')" ] || fail "$name: output $(cat "$dir/out.txt")"
  [ ! -s "$dir/err.txt" ] || fail "$name: errors $(cat "$dir/err.txt")"
  saved=$(sed -n 's|.*<buildDate>\(-\{0,1\}[0-9]*\)</buildDate>.*|\1|p' "$dir/version.xml")
  case $expected in
    *@DATE@*)
      [ -n "$saved" ] && [ "$saved" -ge "$before" ] && [ "$saved" -le "$after" ] ||
        fail "$name: build date $saved is not the run's"
      expected=$(printf '%s' "$expected" | sed "s/@DATE@/$saved/") ;;
  esac
  if [ "$(cat "$dir/version.xml"; echo .)" != "$(printf '%s\n.' "$expected")" ]; then
    fail "$name: saved"
    printf '%s\n' "$expected" | diff - "$dir/version.xml" >&2 || true
  fi
  [ "$(ls -A "$dir")" = "$(printf 'err.txt\nout.txt\nversion.xml')" ] || fail "$name: left $(ls -A "$dir")"
  [ "$failures" -ne "$failed_before" ] || echo "ok: $name"
}

# Each record as the shell holds it, without its last LF, which the comparisons put back.
stored=$(record Acme 1 4 7 20 1600000000)
huge=$(record Acme 4294967296 4 7 3000000000 1600000000)

case_of returnKey "$stored" "$(record Acme 1 4 7 21 @DATE@)" Return
case_of escapeKey "$stored" "$stored" Escape
case_of cancelButton "$stored" "$stored" click-cancel
case_of closeBox "$stored" "$stored" close
case_of typingInTheFirstField "$stored" "$(record 'Zed Ltd' 1 4 7 21 @DATE@)" type 'Zed Ltd'
# Texts are UTF-8, whatever the ANSI code page: a character of two bytes is one in the field, what is typed
# is saved as UTF-8, characters beyond the 16-bit range come back whole, and bytes that are no UTF-8 come
# back unchanged from the fields that showed them.
zoe=$(printf 'Zo\303\253')
case_of utf8ShownAsCharacters "$(record "$zoe" 1 4 7 20 1600000000)" "$(record Zoe 1 4 7 21 @DATE@)" \
  retype-last e
typed=$(printf 'Caf\303\251 \302\251 Stra\303\237e')
case_of utf8Typed "$stored" "$(record "$typed" 1 4 7 21 @DATE@)" type "$typed"
wide=$(printf 'Zo\303\253 \302\251 \360\237\232\200')
case_of utf8Accepted "$(record "$wide" 1 4 7 20 1600000000)" "$(record "$wide" 1 4 7 21 @DATE@)" Return
bytes=$(printf 'Caf\351 \201\217\377 \300\257')
case_of bytesOfNoUtf8Kept "$(record "$bytes" 1 4 7 20 1600000000)" "$(record "$bytes" 1 4 7 21 @DATE@)" Return
case_of hugeCountersAccepted "$huge" "$(record Acme 4294967296 4 7 3000000001 @DATE@)" Return
case_of hugeCountersKept "$huge" "$huge" Escape

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed" >&2; exit 1; }
