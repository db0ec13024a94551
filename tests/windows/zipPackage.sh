#!/bin/sh
# `cpack -G ZIP` of the Windows build: a zip with both programs, the README and the licence, whose
# programs need no DLL beyond those every Windows has (no C++ runtime, libgcc, winpthread or toolkit).
# Usage: zipPackage.sh BUILD_DIR SCRATCH_DIR OBJDUMP
set -eu
build=$1
scratch=$2
objdump=$3
rm -rf "$scratch"
mkdir -p "$scratch"
(cd "$build" && cpack -G ZIP -B "$scratch" >"$scratch/cpack.log") || { cat "$scratch/cpack.log" >&2; exit 1; }
set -- "$scratch"/*.zip
[ $# -eq 1 ] && [ -f "$1" ] || { echo "no zip made" >&2; exit 1; }
mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && unzip -q "$1")
root=$(echo "$scratch"/unpacked/*)
status=0
for file in bin/Vernick.exe bin/Buildmark.exe share/doc/vernick/README.md share/doc/vernick/LICENSE; do
  [ -s "$root/$file" ] || { echo "missing from the zip: $file" >&2; status=1; }
done
system='^(ADVAPI32|COMCTL32|comdlg32|GDI32|KERNEL32|msvcrt|ole32|OLEACC|OLEAUT32|SHELL32|SHLWAPI|USER32|UxTheme|'
system=$system'VERSION|WINSPOOL)\.(dll|DRV)$'
for program in Vernick Buildmark; do
  others=$("$objdump" -p "$root/bin/$program.exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | grep -Eiv "$system" || true)
  [ -z "$others" ] || { echo "$program.exe needs DLLs that Windows does not have: $others" >&2; status=1; }
  "$objdump" -p "$root/bin/$program.exe" | grep -q 'Subsystem.*(Windows GUI)' && gui=yes || gui=no
  expected=no
  [ "$program" = Vernick ] && expected=yes
  [ "$gui" = "$expected" ] || { echo "$program.exe: GUI subsystem $gui, expected $expected" >&2; status=1; }
done
exit "$status"
