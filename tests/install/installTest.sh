#!/usr/bin/env bash
# `cmake --install` into a scratch prefix gives exactly the programs, their man pages, the
# documentation and the CMake package; a consumer project with two targets then builds against
# that prefix with both generators, VT_JOBS jobs at once, and each build step raises each version
# exactly once.
#   installTest.sh SCRATCH SOURCE_ROOT BUILD_DIR CONFIG CXX
source "$(dirname "$0")/common.sh"

prefix=$scratch/prefix
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
expect_equal "installed files" "$(expected_files "$config" buildmark vernick)" "$(file_list "$prefix")"
for page in Buildmark Vernick; do
  warnings=$(man --warnings=all -l "$prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  warnings+=$(zcat "$prefix/share/man/man1/$page.1.gz" | groff -ww -z -man -Tutf8 2>&1)
  expect_equal "man page $page: warnings" "" "$warnings"
done

# Misuse fails at configure time, naming the function and what is wrong: NAME|CALLS|MESSAGE, where
# \n separates calls.
misuse=(
  "unknown argument|buildmark_version_header(app CONFIGS app.conf)|\
    buildmark_version_header: unknown arguments: CONFIGS;app.conf"
  "missing committed file|vernick_version_header(app VERSION_XML none.xml)|none.xml does not exist"
  "header path|buildmark_version_header(app HEADER gen/appVersion.h)|\
    HEADER is a file name, not a path: gen/appVersion.h"
  "second call|vernick_version_header(app)\\nvernick_version_header(app)|app has its version step already"
  "no such target|buildmark_version_header(nothing)|there is no target named nothing"
  "no sources|add_custom_target(tool)\\nbuildmark_version_header(tool)|tool compiles no sources of its own"
  "no such target in TARGETS|buildmark_version_header(app TARGETS ghost)|there is no target named ghost"
  "unknown counter|vernick_version_header(app COUNTER SHARED)|\
    vernick_version_header: COUNTER is SOURCE or TREE, not SHARED"
  "build number not decimal|buildmark_version_header(app BUILD_NUMBER 4.2)|\
    BUILD_NUMBER is \"4.2\"; it must be a non-negative decimal number"
  "negative CI number|set(VERSIONTOOLS_BUILD_NUMBER -3)\\nbuildmark_version_header(app)|\
    VERSIONTOOLS_BUILD_NUMBER is \"-3\"; it must be a non-negative decimal number"
  "build number and counter|buildmark_version_header(app BUILD_NUMBER 5 COUNTER TREE)|\
    BUILD_NUMBER and COUNTER exclude each other"
  "build number too large|buildmark_version_header(app BUILD_NUMBER 2147483648)|\
    BUILD_NUMBER 2147483648 is larger than 2147483647, the largest build number of VersionTools::Buildmark"
  "build number 0 for Vernick|vernick_version_header(app BUILD_NUMBER 0)|\
    BUILD_NUMBER 0 cannot be made: Vernick raises the build number on every run, so its smallest is 1"
  "two committed counters|buildmark_version_header(app COUNTER SOURCE)\\n\
    add_executable(other hello.cpp)\\n\
    buildmark_version_header(other COUNTER SOURCE)|\
    appVersion.conf is the counter of app already; serve several targets with one call and TARGETS"
  "save target taken|add_custom_target(app_save_version)\\nvernick_version_header(app)|\
    the target app_save_version, which would save the version of app, exists already"
  "step target taken|add_custom_target(app_buildmark_header)\\nbuildmark_version_header(app)|\
    the target app_buildmark_header, which would build the header, exists already"
  "empty BUILD_NUMBER|buildmark_version_header(app BUILD_NUMBER \"\")|\
    buildmark_version_header: BUILD_NUMBER is given without a value"
  "unset variable as BUILD_NUMBER|vernick_version_header(app BUILD_NUMBER \"\$ENV{NO_SUCH_VAR}\")|\
    vernick_version_header: BUILD_NUMBER is given without a value"
  "BUILD_NUMBER alone|buildmark_version_header(app BUILD_NUMBER)|\
    buildmark_version_header: BUILD_NUMBER is given without a value"
  "COUNTER alone|vernick_version_header(app COUNTER)|vernick_version_header: COUNTER is given without a value"
  "empty CI number|set(VERSIONTOOLS_BUILD_NUMBER \"\" CACHE STRING \"\")\nbuildmark_version_header(app)|\
    VERSIONTOOLS_BUILD_NUMBER is set but empty (a CI variable that is not set?); give it a number, or unset it with \
    -UVERSIONTOOLS_BUILD_NUMBER to count"
  "header over the working copy|buildmark_version_header(app HEADER appVersion.conf)|\
    app-version/appVersion.conf is the working copy of buildmark_version_header(app) already"
  "header over the other working copy|vernick_version_header(app)\nbuildmark_version_header(app HEADER version.xml)|\
    app-version/version.xml is the working copy of vernick_version_header(app) already"
  "one header of two steps|buildmark_version_header(app HEADER version.h)\nvernick_version_header(app)|\
    app-version/version.h is the header of buildmark_version_header(app) already"
  "header over the marks|buildmark_version_header(app HEADER committed)|\
    app-version/committed is the folder of the steps' marks already"
  "header over the scans|buildmark_version_header(app HEADER scans)|\
    app-version/scans is the folder of the steps' marks already"
  "unknown component|find_package(VersionTools CONFIG REQUIRED COMPONENTS Buildmark Vernik)|\
    VersionTools has no component Vernik; its components are Buildmark and Vernick"
)
for case in "${misuse[@]}"; do
  IFS='|' read -r name calls message <<<"$case"
  # A case goes on over lines after a backslash; a message's runs of spaces count as one, as in the log.
  message=$(tr -s ' ' <<<"$message")
  message=${message# }
  project=$scratch/misuse/${name// /-}
  mkdir -p "$project"
  cp "$source_root"/examples/hello/{appVersion.conf,version.xml,hello.cpp} "$project/"
  printf 'cmake_minimum_required(VERSION 3.22)\nproject(Misuse LANGUAGES CXX)\n%s\n%s\n%b\n' \
    "find_package(VersionTools CONFIG REQUIRED)" "add_executable(app hello.cpp)" "$calls" >"$project/CMakeLists.txt"
  if cmake -S "$project" -B "$project/build" -DCMAKE_PREFIX_PATH="$prefix" >"$project.log" 2>&1; then
    fail "misuse, $name: configured"
  fi
  [[ $(tr -s ' \n' ' ' <"$project.log") == *"$message"* ]] ||
    { cat "$project.log"; fail "misuse, $name: no \"$message\""; }
done

give_vernick_a_display_if_needed "$prefix/bin/Vernick"

# What the two programs print, "alpha-line / beta-line".
printed() {
  echo "$("$1/alpha") / $("$1/beta")"
}

# The names, times and bytes of the headers and working copies: a build with nothing to do leaves them.
state() {
  version_files "$1" alpha-version beta-version
}

# The printed versions are the headers' own.
check_headers_match() {
  local b=$1 target header full
  for target in alpha beta; do
    header=$b/$target-version/appVersion.h
    [[ $target == beta ]] && header=$b/$target-version/betaVersion.h
    full=$(sed -n 's/^#define FULL_VERSION *"\(.*\)"$/\1/p' "$header")
    full+="|$(sed -n 's/^static constexpr std::string_view fullVersion = "\(.*\)";$/\1/p' \
      "$b/$target-version/version.h")"
    expect_equal "$target prints its headers" "$full" "$("$b/$target")"
  done
}

for generator in "Unix Makefiles" Ninja; do
  src=$scratch/consumer-${generator// /}
  b=$src-build
  cp -r "$source_root/tests/install/consumer" "$src"
  configure_consumer "$src" "$b" "$generator" "$prefix"

  cmake --build "$b" -j "$VT_JOBS" >"$b.log" 2>&1 || { cat "$b.log"; fail "$generator: first build"; }
  expect_equal "$generator: first build" "1.3.2.0 build 42|1.3.2 b42 / 2.0.0.0 build 8|0.9.1 b8" "$(printed "$b")"
  check_headers_match "$b"

  before=$(state "$b")
  cmake --build "$b" -j "$VT_JOBS" >"$b.log" 2>&1 || { cat "$b.log"; fail "$generator: no-op build"; }
  expect_equal "$generator: a build with nothing to do changes no version file" "$before" "$(state "$b")"
  diff -r "$source_root/tests/install/consumer" "$src" || fail "$generator: the build wrote to the source tree"

  # Touched, not changed: only beta's Buildmark step runs again.
  touch "$src/beta.conf"
  cmake --build "$b" -j "$VT_JOBS" >"$b.log" 2>&1 ||
    { cat "$b.log"; fail "$generator: build after touching beta.conf"; }
  expect_equal "$generator: after touching beta.conf" "1.3.2.0 build 42|1.3.2 b42 / 2.0.0.0 build 9|0.9.1 b8" \
    "$(printed "$b")"

  # A changed source rebuilds both programs: each of the four steps raises once.
  echo "// changed" >>"$src/program.cpp"
  cmake --build "$b" -j "$VT_JOBS" >"$b.log" 2>&1 || { cat "$b.log"; fail "$generator: build after a change"; }
  expect_equal "$generator: after changing the source" "1.3.2.0 build 43|1.3.2 b43 / 2.0.0.0 build 10|0.9.1 b9" \
    "$(printed "$b")"
  check_headers_match "$b"

  # So does a changed header that the source includes.
  echo "// changed" >>"$src/separator.h"
  cmake --build "$b" -j "$VT_JOBS" >"$b.log" 2>&1 || { cat "$b.log"; fail "$generator: build after changing a header"; }
  expect_equal "$generator: after changing a header" "1.3.2.0 build 44|1.3.2 b44 / 2.0.0.0 build 11|0.9.1 b10" \
    "$(printed "$b")"
  before=$(state "$b")
  cmake --build "$b" -j "$VT_JOBS" >"$b.log" 2>&1 || { cat "$b.log"; fail "$generator: second no-op build"; }
  expect_equal "$generator: a second build with nothing to do changes no version file" "$before" "$(state "$b")"

  # A changed committed file replaces the working copy: the count goes on from its number.
  sed -i 's#<build>41</build>#<build>100</build>#' "$src/alpha.xml"
  cmake --build "$b" -j "$VT_JOBS" >"$b.log" 2>&1 || { cat "$b.log"; fail "$generator: build after editing alpha.xml"; }
  expect_equal "$generator: after editing alpha.xml" "1.3.2.0 build 44|1.3.2 b101 / 2.0.0.0 build 11|0.9.1 b10" \
    "$(printed "$b")"

  # A clean keeps the raised numbers; the build after it raises each once.
  cmake --build "$b" --target clean >/dev/null
  cmake --build "$b" -j "$VT_JOBS" >"$b.log" 2>&1 || { cat "$b.log"; fail "$generator: build after clean"; }
  expect_equal "$generator: after a clean" "1.3.2.0 build 45|1.3.2 b102 / 2.0.0.0 build 12|0.9.1 b11" "$(printed "$b")"
done
# The plain make recipe of docs/cmake.md, as it stands there, on examples/hello's files: a text
# edited in a committed file does not take the number back, and a file without a number stops the
# build.
project=$scratch/make
mkdir -p "$project"
cp "$source_root"/examples/hello/{appVersion.conf,version.xml,hello.cpp} "$project/"
awk '/^## Plain make/ { found = 1 } found && /^```$/ && inside { exit }
     inside { print } found && /^```make$/ { inside = 1 }' "$source_root/docs/cmake.md" >"$project/Makefile"
run_make() {
  PATH=$prefix/bin:$PATH make -C "$project" CXX="$cxx" "$@" >"$project.log" 2>&1
}
expect_make() {
  run_make || { cat "$project.log"; fail "make, $1: failed"; }
  expect_equal "make, $1" "$2" \
    "$("$project/build/hello" | sed -n 's/^From .*: *Hello \([^(]*\) (.*/\1/p' | tr '\n' '|')"
  run_make -q || fail "make, $1: more to do after the build"
}
expect_make "first build" "1.3.2.0 build 42|1.3.2 b42|"
echo "// changed" >>"$project/hello.cpp"
expect_make "after a change" "1.3.2.0 build 43|1.3.2 b43|"
sed -i 's/Nimbus Harbor Ltd/Nimbus Harbour Ltd/' "$project/appVersion.conf" "$project/version.xml"
expect_make "after editing a text" "1.3.2.0 build 44|1.3.2 b44|"
grep -q "Nimbus Harbour Ltd" "$project/build/appVersion.h" || fail "make: appVersion.h lacks the edited text"
sed -i 's/^buildNumber = .*/buildNumber = many/' "$project/appVersion.conf"
if run_make; then
  fail "make: a configuration without a build number built"
fi
grep -qF "appVersion.conf: no build number" "$project.log" || { cat "$project.log"; fail "make: no message"; }

echo "install and consumer builds: OK"
