#!/bin/sh
# `cpack -G ZIP` of the Windows build, laid out for Windows: bin/ with Vernick.exe (a GUI program), its
# console companion Vernick.com and Buildmark.exe (console programs), none needing a DLL beyond those
# every Windows has; README.md and LICENSE once, at the top, and the pages and pictures of docs/ that the
# README links to; the CMake package in cmake/, which
# find_package finds through PATH once bin/ is on it, its programs imported from bin/; nothing else
# (no man pages, no .gz, no Debian copyright).
# Usage: zipPackage.sh SOURCE_DIR BUILD_DIR SCRATCH_DIR OBJDUMP CMAKE
set -eu
source=$1
build=$2
scratch=$3
objdump=$4
cmake=$5
rm -rf "$scratch"
mkdir -p "$scratch"
(cd "$build" && cpack -G ZIP -B "$scratch" >"$scratch/cpack.log") || { cat "$scratch/cpack.log" >&2; exit 1; }
set -- "$scratch"/*.zip
[ $# -eq 1 ] && [ -f "$1" ] || { echo "no zip made" >&2; exit 1; }
mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && unzip -q "$1")
set -- "$scratch"/unpacked/*
[ $# -eq 1 ] && [ -d "$1" ] || { echo "the zip holds more than one folder: $*" >&2; exit 1; }
root=$1
status=0

# The build type's name in the exported targets' second file is the build's own.
files=$(cd "$root" && find . -type f | sed -e 's|^\./||' -e 's/Targets-[a-z]*\.cmake$/Targets-CONFIG.cmake/' |
  LC_ALL=C sort)
docs=$(cd "$source/docs" && ls ./*.md ./*.png | sed 's|^\./|docs/|')
expected=$(printf '%s\n' LICENSE README.md "$docs" bin/Buildmark.exe bin/Vernick.com bin/Vernick.exe \
  cmake/VersionToolsBuildmarkTargets-CONFIG.cmake cmake/VersionToolsBuildmarkTargets.cmake \
  cmake/VersionToolsBytes.cmake cmake/VersionToolsConfig.cmake cmake/VersionToolsConfigVersion.cmake \
  cmake/VersionToolsFunctions.cmake cmake/VersionToolsGraph.cmake cmake/VersionToolsScan.cmake \
  cmake/VersionToolsStep.cmake cmake/VersionToolsVernickTargets-CONFIG.cmake \
  cmake/VersionToolsVernickTargets.cmake | LC_ALL=C sort)
if [ "$files" != "$expected" ]; then
  echo "the zip's files differ from the Windows layout:" >&2
  printf '%s\n' "$files" >"$scratch/files.txt"
  printf '%s\n' "$expected" | diff - "$scratch/files.txt" >&2 || true
  status=1
fi

system='^(ADVAPI32|COMCTL32|comdlg32|GDI32|KERNEL32|msvcrt|ole32|OLEACC|OLEAUT32|SHELL32|SHLWAPI|USER32|UxTheme|'
system="${system}VERSION|WINSPOOL)\\.(dll|DRV)$"
for program in Vernick.exe Vernick.com Buildmark.exe; do
  [ -s "$root/bin/$program" ] || continue
  others=$("$objdump" -p "$root/bin/$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | grep -Eiv "$system" || true)
  [ -z "$others" ] || { echo "$program needs DLLs that Windows does not have: $others" >&2; status=1; }
  "$objdump" -p "$root/bin/$program" | grep -q 'Subsystem.*(Windows GUI)' && gui=yes || gui=no
  expected=no
  [ "$program" = Vernick.exe ] && expected=yes
  [ "$gui" = "$expected" ] || { echo "$program: GUI subsystem $gui, expected $expected" >&2; status=1; }
done

# A project that asks for the package with the zip's bin/ on PATH, as a Windows user has it.
mkdir "$scratch/consumer"
cat >"$scratch/consumer/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.22)
project(consumer NONE)
find_package(VersionTools CONFIG REQUIRED COMPONENTS Buildmark Vernick)
message(STATUS "package: ${VersionTools_DIR}")
foreach(program Buildmark Vernick)
  get_target_property(configs VersionTools::${program} IMPORTED_CONFIGURATIONS)
  get_target_property(location VersionTools::${program} IMPORTED_LOCATION_${configs})
  message(STATUS "${program}: ${location}")
endforeach()
CMAKE
if PATH="$root/bin:$PATH" "$cmake" -S "$scratch/consumer" -B "$scratch/consumer/build" \
  >"$scratch/consumer.log" 2>&1; then
  found=$(sed -n 's/^-- \(package\|Buildmark\|Vernick\): //p' "$scratch/consumer.log")
  wanted=$(printf '%s\n' "$root/cmake" "$root/bin/Buildmark.exe" "$root/bin/Vernick.exe")
  [ "$found" = "$wanted" ] || { echo "find_package found: $found; expected $wanted" >&2; status=1; }
else
  cat "$scratch/consumer.log" >&2
  status=1
fi
exit "$status"
