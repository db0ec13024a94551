#!/usr/bin/env bash
# The layouts that the installed functions accept, with both generators: each builds, a build with
# nothing to do runs nothing, and one change raises each call that serves a changed target once and
# no other. Then a committed version.xml that does not load fails the build at once, with or
# without a display, without a dialog.
#   layoutsTest.sh SCRATCH SOURCE_ROOT BUILD_DIR CONFIG CXX
source "$(dirname "$0")/common.sh"

install_tools
numbers=$source_root/tests/install/numbers

# The sources of the generated layouts: programs that print what their headers carry, and a library
# whose own header nothing else includes.
sources() {
  cp "$numbers"/{product.conf,product.xml} "$1/"
  printf '#include <cstdio>\n#include "appVersion.h"\n%s\n' \
    'int part(); int main() { std::printf("%d\n", BUILD_NUMBER + part() * 0); }' >"$1/buildmark.cpp"
  printf '#include <cstdio>\n#include "appVersion.h"\n#include "version.h"\n%s\n' \
    'int main() { std::printf("%d/%zu\n", BUILD_NUMBER, version::buildNumber); }' >"$1/both.cpp"
  printf '#include "part.h"\nint part() { return PART; }\n' >"$1/part.cpp"
  echo '#define PART 1' >"$1/part.h"
  # A library in a folder of its own, with a header that its rule makes.
  mkdir -p "$1/made"
  echo '#define MADE 1' >"$1/made/made.in"
  printf '#include "made.h"\nint made() { return MADE; }\n' >"$1/made/made.cpp"
  printf '%s\n' 'add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/made.h DEPENDS made.in' \
    '  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/made.in ${CMAKE_CURRENT_BINARY_DIR}/made.h)' \
    'add_library(made STATIC made.cpp ${CMAKE_CURRENT_BINARY_DIR}/made.h)' \
    'target_include_directories(made PUBLIC ${CMAKE_CURRENT_BINARY_DIR})' >"$1/made/CMakeLists.txt"
}

# expect_settled BUILD WHAT: a build with nothing to do runs nothing.
expect_settled() {
  build "$1" "$2"
  if grep -E "Generating|Scanning|Linking|Building|: build [0-9]" "$1.log"; then
    fail "$2: a build with nothing to do ran something"
  fi
  if [[ -f $1/build.ninja ]]; then
    expect_equal "$2: ninja -n" "ninja: no work to do." "$(ninja -C "$1" -n | tail -1)"
  fi
}

# printed BUILD PROGRAM...: what the programs print, "program=output" each.
printed() {
  local b=$1 program out=()
  shift
  for program in "$@"; do
    out+=("$program=$("$b/$program")")
  done
  echo "${out[*]}"
}

# The calls of the layouts.
differ='add_executable(a buildmark.cpp part.cpp)
add_executable(b both.cpp)
buildmark_version_header(a CONFIG product.conf TARGETS b)
vernick_version_header(b VERSION_XML product.xml)'
library='add_library(core STATIC part.cpp)
add_executable(a buildmark.cpp)
add_executable(b both.cpp)
target_link_libraries(a core)
buildmark_version_header(a CONFIG product.conf TARGETS b core)
vernick_version_header(b VERSION_XML product.xml)'
both='add_executable(b both.cpp)
buildmark_version_header(b CONFIG product.conf)
vernick_version_header(b VERSION_XML product.xml)'
apart='add_executable(a buildmark.cpp part.cpp)
add_executable(c buildmark.cpp part.cpp)
buildmark_version_header(a CONFIG product.conf)
buildmark_version_header(c CONFIG product.conf)'
# An object library with a precompiled header, whose objects the program lists.
objects='add_library(core OBJECT part.cpp)
target_precompile_headers(core PRIVATE <vector>)
add_executable(a buildmark.cpp $<TARGET_OBJECTS:core>)
buildmark_version_header(a CONFIG product.conf TARGETS core)'
# A library of another folder, with a header that its own rule makes.
madeapart='add_subdirectory(made)
add_executable(a buildmark.cpp part.cpp)
target_link_libraries(a made)
buildmark_version_header(a CONFIG product.conf TARGETS made)'
# Make's choice of the compiler's own depfiles, asked for by name, which Ninja does not read.
compiler="set(CMAKE_DEPENDS_USE_COMPILER ON)
$library"
outside='add_executable(a buildmark.cpp ../outside/part.cpp)
target_include_directories(a PRIVATE ../outside)
buildmark_version_header(a CONFIG product.conf)'
# NAME|CALLS|PROGRAMS|FILE TO CHANGE|PRINTED FIRST|PRINTED AFTER THE CHANGE[|BUILD FOLDER, the
# project's own if "."], where b prints its Buildmark and Vernick numbers. The folder "outside" is
# beside the project's.
layouts=(
  "first targets differ|differ|a b|both.cpp|a=42 b=42/42|a=43 b=43/43"
  "first targets differ, one side changed|differ|a b|part.h|a=42 b=42/42|a=43 b=43/42"
  "library header|library|a b|part.h|a=42 b=42/42|a=43 b=43/42"
  "one program, two calls|both|b|both.cpp|b=42/42|b=43/43"
  "two counts of one file|apart|a c|part.h|a=42 c=42|a=43 c=43"
  "a source of two targets|apart|a c|buildmark.cpp|a=42 c=42|a=43 c=43"
  "built in its folder, a source outside it|outside|a|../outside/part.h|a=42|a=43|."
  "the compiler depfiles asked for by name|compiler|a b|part.h|a=42 b=42/42|a=43 b=43/42"
  "an object library with a precompiled header|objects|a|part.h|a=42|a=43"
  "a library of another folder with a header its rule makes|madeapart|a|part.h|a=42|a=43"
)
for generator in Ninja "Unix Makefiles"; do
  g=${generator// /}
  for case in "${layouts[@]}"; do
    IFS='|' read -r name calls programs change first after folder <<<"$case"
    calls=${!calls}
    read -ra list <<<"$programs"
    project=$scratch/$g/${name//[ ,]/-}
    mkdir -p "$project" "$scratch/$g/outside"
    sources "$project"
    cp "$project"/part.{cpp,h} "$scratch/$g/outside/"
    printf 'cmake_minimum_required(VERSION 3.20)\nproject(Layout LANGUAGES CXX)\nset(CMAKE_CXX_STANDARD 17)\n%s\n%s\n' \
      "find_package(VersionTools CONFIG REQUIRED)" "$calls" >"$project/CMakeLists.txt"
    b=$project/build
    [[ $folder != . ]] || b=$project
    configure_consumer "$project" "$b" "$generator" "$prefix"
    build "$b" "$g $name, first build"
    expect_equal "$g $name, first build" "$first" "$(printed "$b" "${list[@]}")"
    expect_settled "$b" "$g $name, after the first build"
    echo "// changed" >>"$project/$change"
    build "$b" "$g $name, after changing $change"
    expect_equal "$g $name, after changing $change" "$after" "$(printed "$b" "${list[@]}")"
    expect_settled "$b" "$g $name, after the change"
  done
done

# A product laid out in directories (its library in lib/, its program and an object library in cli/,
# called in cli/) under cmake_minimum_required(VERSION 2.8.12): the functions set their own policies.
# STEP|FILE TO CHANGE|PRINTED AFTER IT ("library|object library|program").
layered_steps=(
  "first build||core 1.3.2.0 build 42|1.3.2 b42|42"
  "the library's own header|lib/rules.h|core 1.3.2.0 build 43|1.3.2 b42|43"
  "a header of the object library and the program|cli/cmdline.h|core 1.3.2.0 build 44|1.3.2 b43|44"
  "the object library's source|cli/cmdline.cpp|core 1.3.2.0 build 45|1.3.2 b44|45"
)
for generator in Ninja "Unix Makefiles"; do
  g=${generator// /}
  project=$scratch/$g/layered
  cp -r "$source_root/tests/install/layered" "$project"
  b=$project/build
  cmake -S "$project" -B "$b" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" \
    >"$b.configure.log" 2>&1 || { cat "$b.configure.log"; fail "$g layered: configure"; }
  if grep -E "CMake (Warning|Error)|CMP0" "$b.configure.log"; then
    fail "$g layered: the configure warned"
  fi
  for step in "${layered_steps[@]}"; do
    IFS='|' read -r name change expected <<<"$step"
    [[ -z $change ]] || echo "// changed" >>"$project/$change"
    build "$b" "$g layered, $name"
    expect_equal "$g layered, $name" "$expected" "$("$b/cli/layered")"
    expect_settled "$b" "$g layered, after $name"
  done
done

# A committed version.xml that does not load fails the build at once, naming the file, and shows no
# dialog even where there is a display; so does one deleted after the configure.
# NAME|FILTER THAT BREAKS product.xml
unloadable=(
  "malformed|sed /<\/Zyl_semver>/d"
  "without an element|sed /<major>/d"
)
project=$scratch/unloadable
cp -r "$numbers" "$project"
b=$project/build
configure_consumer "$project" "$b" Ninja "$prefix"
build "$b" "unloadable, first build"
cp "$project/product.xml" "$scratch/product.xml"
for case in "${unloadable[@]}"; do
  IFS='|' read -r name filter <<<"$case"
  read -ra filter <<<"$filter"
  "${filter[@]}" "$scratch/product.xml" >"$project/product.xml"
  displays=("")
  command -v Xvfb >/dev/null && displays+=("$source_root/scripts/with-xvfb.sh")
  for display in "${displays[@]}"; do
    status=0
    $display timeout 120 cmake --build "$b" >"$b.log" 2>&1 || status=$?
    [[ $status -ne 0 && $status -ne 124 ]] ||
      { cat "$b.log"; fail "unloadable, $name ${display:+with a display}: status $status"; }
    [[ $(tr -s ' \n' ' ' <"$b.log") == *"one-version/version.h was not made from $project/product.xml"* ]] ||
      { cat "$b.log"; fail "unloadable, $name: the file is not named"; }
    # The step's command line, which the build shows, leaves the tool's switches out.
    if grep -F "VersionToolsStep.cmake" "$b.log" | grep -e "--silent"; then
      fail "unloadable, $name: the failed command line talks about --silent"
    fi
  done
  cp "$scratch/product.xml" "$project/product.xml"
done
build "$b" "unloadable, mended"
rm "$project/product.xml"
status=0
timeout 120 cmake --build "$b" >"$b.log" 2>&1 || status=$?
[[ $status -ne 0 && $status -ne 124 ]] || { cat "$b.log"; fail "unloadable, deleted: status $status"; }
grep -qF "$project/product.xml" "$b.log" || { cat "$b.log"; fail "unloadable, deleted: the file is not named"; }
echo "layouts: OK"
