#!/usr/bin/env bash
# Without wxWidgets and tinyxml2 (their finding switched off), configuring says which option builds
# Buildmark alone; with that option, Buildmark and its tests build and pass, and only Buildmark's
# files are installed.
#   buildmarkAloneTest.sh SCRATCH SOURCE_ROOT BUILD_DIR CONFIG CXX
source "$(dirname "$0")/common.sh"

without=(-G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVT_WERROR=ON
         -DCMAKE_DISABLE_FIND_PACKAGE_wxWidgets=ON -DCMAKE_DISABLE_FIND_PACKAGE_tinyxml2=ON)

if cmake -S "$source_root" -B "$scratch/refused" "${without[@]}" >"$scratch/refused.log" 2>&1; then
  fail "configuring without wxWidgets and tinyxml2 succeeded"
fi
message=$(tr -s ' \n' ' ' <"$scratch/refused.log")
for part in "Vernick needs wxWidgets 3.2 or later and tinyxml2" "-DVT_VERNICK=OFF"; do
  [[ $message == *"$part"* ]] || fail "the configure error does not say \"$part\": $message"
done

b=$scratch/build
cmake -S "$source_root" -B "$b" "${without[@]}" -DVT_VERNICK=OFF >"$b.log" 2>&1 ||
  { cat "$b.log"; fail "configuring with -DVT_VERNICK=OFF"; }
cmake --build "$b" -j "$VT_JOBS" >"$b.log" 2>&1 || { cat "$b.log"; fail "building with -DVT_VERNICK=OFF"; }
expect_equal "programs built" "Buildmark" "$(file_list "$b/bin")"
expect_equal "tests built" "buildmark_tests
zyl_toolsBox_tests" "$(file_list "$b/test-bin")"
for suite in buildmark_tests zyl_toolsBox_tests; do
  "$b/test-bin/$suite" --gtest_brief=1 >"$b.log" 2>&1 || { cat "$b.log"; fail "$suite"; }
done

cmake --install "$b" --prefix "$scratch/prefix" >/dev/null
expect_equal "installed files" "$(expected_files relwithdebinfo buildmark)" "$(file_list "$scratch/prefix")"
# Asked for, the missing program is named.
project=$scratch/wants-vernick
mkdir -p "$project"
printf 'cmake_minimum_required(VERSION 3.22)\nproject(WantsVernick LANGUAGES CXX)\n%s\n' \
  "find_package(VersionTools CONFIG REQUIRED COMPONENTS Buildmark Vernick)" >"$project/CMakeLists.txt"
if cmake -S "$project" -B "$project/build" -DCMAKE_PREFIX_PATH="$scratch/prefix" >"$project.log" 2>&1; then
  fail "a prefix without Vernick was found with COMPONENTS Vernick"
fi
[[ $(tr -s ' \n' ' ' <"$project.log") == *"lacks the component Vernick: its package is not installed there"* ]] ||
  { cat "$project.log"; fail "the missing component is not named"; }
echo "Buildmark alone: OK"
