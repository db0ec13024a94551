#!/usr/bin/env bash
# The build numbers that the installed functions put into headers, with both generators, on
# tests/install/numbers (three programs of one product, one call per tool, a source with no header
# of its own): one count for the three; a build with nothing to do runs nothing; a text edited in
# the committed files does not take the number back; the save target, after which there is nothing
# to do; a CI number, exactly, after which the tree counts on from its own; the committed counter
# shared exactly by build trees building at once, which do not build again for each other's raises;
# one line per step, the tool's output only when it fails; a stale header beside a source in a
# subfolder is warned about; what the scans find; steps called in a folder whose name holds a blank;
# compiles new to a tree built before; headers that rules make.
#   buildNumbersTest.sh SCRATCH SOURCE_ROOT BUILD_DIR CONFIG CXX
source "$(dirname "$0")/common.sh"

install_tools
fixture=$source_root/tests/install/numbers

# expect_printed BUILD WHAT EXPECTED: what each of the three programs prints.
expect_printed() {
  local program
  for program in one two three; do
    expect_equal "$2: $program prints" "$3" "$("$1/$program")"
  done
}

# The names, times and bytes of the headers and working copies, and the programs' times.
state() {
  version_files "$1" one-version && (cd "$1" && stat -c '%n %y' one two three)
}

# expect_settled BUILD WHAT: a build with nothing to do runs nothing and changes nothing.
expect_settled() {
  local before
  before=$(state "$1")
  build "$1" "$2"
  expect_equal "$2: a build with nothing to do changes no file" "$before" "$(state "$1")"
  if grep -E "Generating|Linking|: build [0-9]" "$1.log"; then
    fail "$2: a build with nothing to do ran a step"
  fi
  if [[ -f $1/build.ninja ]]; then
    expect_equal "$2: ninja -n" "ninja: no work to do." "$(ninja -C "$1" -n | tail -1)"
  else
    # What make's step read of the compiles' headers in that build, it does not read again.
    touch "$1.mark"
    build "$1" "$2, once more"
    expect_equal "$2: files that a second build with nothing to do touched" "" \
      "$(find "$1/one-version" -newer "$1.mark")"
  fi
}

# expect_steps BUILD WHAT NUMBER: the build's log has each step's one line, once, and nothing of
# the tools' own output, nor with make of the step's commands.
expect_steps() {
  local header
  for header in appVersion.h version.h; do
    expect_equal "$2: lines of the $header step" "one-version/$header: build $3" \
      "$(grep ": build " "$1.log" | grep "/$header:")"
  done
  if grep -E "Buildmark - |Auto-increment mode|Zyl semVer" "$1.log"; then
    fail "$2: the tools' own output is in the build's log"
  fi
  # Make would start a cmake to print each of the step's commands, one for every scan.
  if [[ ! -f $1/build.ninja ]] && grep -E "Scanning|Generating" "$1.log"; then
    fail "$2: make printed the step's commands"
  fi
}

# expect_unreadable BUILD WHAT FILE: the build fails, and says that FILE holds no build number that
# can be read.
expect_unreadable() {
  if cmake --build "$1" >"$1.log" 2>&1; then
    fail "$2: built"
  fi
  [[ $(tr -s ' \n' ' ' <"$1.log") == *"$3 holds no build number that can be read"* ]] ||
    { cat "$1.log"; fail "$2: the failed step does not name $3"; }
}

# number_of FILE: the build number that a committed file holds.
number_of() {
  sed -n -e 's/^buildNumber = //p' -e 's#^ *<build>\(.*\)</build>$#\1#p' "$1"
}

for generator in "Unix Makefiles" Ninja; do
  g=${generator// /}

  # COUNTER TREE, the default.
  src=$scratch/$g/tree
  b=$src-build
  mkdir -p "$scratch/$g"
  cp -r "$fixture" "$src"
  configure_consumer "$src" "$b" "$generator" "$prefix"
  build "$b" "$g tree, first build"
  expect_printed "$b" "$g tree, first build" "1.3.2.0 build 42|1.3.2 b42"
  expect_steps "$b" "$g tree, first build" 42
  expect_settled "$b" "$g tree, after the first build"

  echo "// changed" >>"$src/program.cpp"
  build "$b" "$g tree, after a change"
  expect_printed "$b" "$g tree, after a change" "1.3.2.0 build 43|1.3.2 b43"
  expect_steps "$b" "$g tree, after a change" 43
  expect_settled "$b" "$g tree, after a change"
  # A compile's list deleted by hand is not looked for in every build until the next compile.
  rm -f "$b/CMakeFiles/one.dir/program.cpp.o.d"
  expect_settled "$b" "$g tree, a compile's list deleted"

  # A text edited in the committed files: the texts are taken, the number goes on.
  sed -i 's/Nimbus Harbor Ltd/Nimbus Harbour Ltd/' "$src/product.conf" "$src/product.xml"
  build "$b" "$g tree, after editing a text"
  expect_printed "$b" "$g tree, after editing a text" "1.3.2.0 build 44|1.3.2 b44"
  grep -q '^#define COMPANY_NAME      "Nimbus Harbour Ltd"$' "$b/one-version/appVersion.h" ||
    fail "$g tree: appVersion.h lacks the edited text"
  grep -q '"Nimbus Harbour Ltd";$' "$b/one-version/version.h" || fail "$g tree: version.h lacks the edited text"
  expect_settled "$b" "$g tree, after editing a text"

  # The save target writes the numbers into the committed files and changes nothing else there.
  cp "$src/product.conf" "$scratch/$g/product.conf"
  cp "$src/product.xml" "$scratch/$g/product.xml"
  cmake --build "$b" --target two_save_version >"$b.log" 2>&1 || { cat "$b.log"; fail "$g tree: save"; }
  expect_equal "$g tree: saved product.conf" \
    "$(sed 's/^buildNumber = 41$/buildNumber = 44/' "$scratch/$g/product.conf")" "$(cat "$src/product.conf")"
  expect_equal "$g tree: saved product.xml" \
    "$(sed 's#<build>41</build>#<build>44</build>#' "$scratch/$g/product.xml")" "$(cat "$src/product.xml")"
  # A save is not a build: nothing to do after it, and the binaries carry the committed numbers.
  expect_settled "$b" "$g tree, after saving"
  expect_printed "$b" "$g tree, after saving" "1.3.2.0 build 44|1.3.2 b44"

  # A committed file without a build number that can be read fails the step and changes nothing;
  # mended, the count goes on from the reached number. NAME|FILE|BREAK (a filter that breaks FILE).
  broken=(
    "conf in UTF-16|product.conf|iconv -f UTF-8 -t UTF-16"
    "conf without its number|product.conf|sed /^buildNumber/d"
    "xml in UTF-16|product.xml|iconv -f UTF-8 -t UTF-16"
    "xml with a text for a number|product.xml|sed s#<build>[0-9]*#<build>x#"
  )
  reached=(44 44)
  for case in "${broken[@]}"; do
    IFS='|' read -r name file command <<<"$case"
    read -ra command <<<"$command"
    cp "$src/$file" "$scratch/$g/$file"
    "${command[@]}" "$scratch/$g/$file" >"$src/$file"
    before=$(state "$b")
    expect_unreadable "$b" "$g tree, $name" "$src/$file"
    expect_equal "$g tree, $name: files changed" "$before" "$(state "$b")"
    cp "$scratch/$g/$file" "$src/$file"
    build "$b" "$g tree, $name mended"
    [[ $file == *.conf ]] && reached[0]=$((reached[0] + 1)) || reached[1]=$((reached[1] + 1))
    expect_printed "$b" "$g tree, $name mended" "1.3.2.0 build ${reached[0]}|1.3.2 b${reached[1]}"
  done
  # So does a working copy's, edited by hand, and its header stays as it was; put back, each count
  # goes on by one (the other step raises in the failed build or in the next). NAME|FILE|HEADER|EDIT.
  damaged=(
    "conf working copy with a sign|product.conf|appVersion.h|s/^buildNumber = .*/buildNumber = -5/"
    "conf working copy without its number|product.conf|appVersion.h|/^buildNumber/d"
    "xml working copy with a sign|version.xml|version.h|s#<build>[0-9]*#<build>-3#"
  )
  for case in "${damaged[@]}"; do
    IFS='|' read -r name file header edit <<<"$case"
    work="$b/one-version/$file"
    cp "$work" "$scratch/$g/$file.work"
    cp "$b/one-version/$header" "$scratch/$g/$header.before"
    sed -i "$edit" "$work"
    echo "// changed" >>"$src/program.cpp"
    expect_unreadable "$b" "$g tree, $name" "$work"
    cmp "$scratch/$g/$header.before" "$b/one-version/$header" || fail "$g tree, $name: $header changed"
    cp "$scratch/$g/$file.work" "$work"
    build "$b" "$g tree, $name put back"
    reached=($((reached[0] + 1)) $((reached[1] + 1)))
    expect_printed "$b" "$g tree, $name put back" "1.3.2.0 build ${reached[0]}|1.3.2 b${reached[1]}"
  done

  # Saved into committed files with a BOM, CR LF line ends, a comment and a second number of
  # another section: the first number's digits change, and no other byte.
  for file in product.conf product.xml; do
    cp "$src/$file" "$scratch/$g/$file"
    { printf '\xef\xbb\xbf'; sed 's/$/\r/' "$scratch/$g/$file"; } >"$src/$file"
  done
  printf '; kept\r\n[other]\r\nbuildNumber = 007\n' >>"$src/product.conf"
  printf '<!-- <build>7</build> -->\r\n' >>"$src/product.xml"
  build "$b" "$g tree, CR LF"
  reached=($((reached[0] + 1)) $((reached[1] + 1)))
  expect_printed "$b" "$g tree, CR LF" "1.3.2.0 build ${reached[0]}|1.3.2 b${reached[1]}"
  cp "$src/product.conf" "$src/product.xml" "$scratch/$g/"
  cmake --build "$b" --target one_save_version >"$b.log" 2>&1 || { cat "$b.log"; fail "$g tree: save CR LF"; }
  sed -i "1,/^buildNumber = 44\r\$/s/^buildNumber = 44\r\$/buildNumber = ${reached[0]}\r/" "$scratch/$g/product.conf"
  sed -i "0,/<build>44</s#<build>44<#<build>${reached[1]}<#" "$scratch/$g/product.xml"
  for file in product.conf product.xml; do
    cmp "$scratch/$g/$file" "$src/$file" || fail "$g tree: saved CR LF $file: other bytes changed"
    # Back to the fixture's bytes with the saved numbers, for the cases below.
    sed -i -e 's/\r$//' -e '1s/^\xef\xbb\xbf//' -e '/^; kept$/,$d' -e '/^<!-- /d' "$src/$file"
  done

  # A fixed number leaves the tree's own count alone: unset again, the tree counts on from its own
  # number (the build takes the files restored above, and raises once).
  configure_consumer "$src" "$b" "$generator" "$prefix" -DVERSIONTOOLS_BUILD_NUMBER=5000
  build "$b" "$g tree, a fixed number"
  expect_printed "$b" "$g tree, a fixed number" "1.3.2.0 build 5000|1.3.2 b5000"
  configure_consumer "$src" "$b" "$generator" "$prefix" -UVERSIONTOOLS_BUILD_NUMBER
  build "$b" "$g tree, counting again"
  expect_printed "$b" "$g tree, counting again" "1.3.2.0 build $((reached[0] + 1))|1.3.2 b$((reached[1] + 1))"
  expect_settled "$b" "$g tree, counting again"

  # A failing tool: its output is shown, and the build fails.
  sed -i 's/^majorVersion = 1$/majorVersion = x/' "$src/product.conf"
  if cmake --build "$b" >"$b.log" 2>&1; then
    fail "$g tree: a configuration that Buildmark cannot read built"
  fi
  for part in "Unable to open conf file" \
    "one-version/appVersion.h was not made from $src/product.conf: $prefix/bin/Buildmark failed with status"; do
    [[ $(tr -s ' \n' ' ' <"$b.log") == *"$part"* ]] ||
      { cat "$b.log"; fail "$g tree: the failed step does not say \"$part\""; }
  done

  # A CI number: exactly that, whatever the sources do; the committed files are only read.
  src=$scratch/$g/number
  b=$src-build
  cp -r "$fixture" "$src"
  configure_consumer "$src" "$b" "$generator" "$prefix" -DVERSIONTOOLS_BUILD_NUMBER=500
  build "$b" "$g number, first build"
  expect_printed "$b" "$g number, first build" "1.3.2.0 build 500|1.3.2 b500"
  expect_settled "$b" "$g number, after the first build"
  echo "// changed" >>"$src/program.cpp"
  build "$b" "$g number, after a change"
  expect_printed "$b" "$g number, after a change" "1.3.2.0 build 500|1.3.2 b500"
  configure_consumer "$src" "$b" "$generator" "$prefix" -DVERSIONTOOLS_BUILD_NUMBER=0501
  build "$b" "$g number, new number"
  expect_printed "$b" "$g number, new number" "1.3.2.0 build 501|1.3.2 b501"
  expect_settled "$b" "$g number, new number"
  # The variable wins over COUNTER SOURCE: the committed files are not raised.
  configure_consumer "$src" "$b" "$generator" "$prefix" -DCOUNTER=SOURCE
  build "$b" "$g number, COUNTER SOURCE"
  expect_printed "$b" "$g number, COUNTER SOURCE" "1.3.2.0 build 501|1.3.2 b501"
  # BUILD_NUMBER in the call wins over the variable.
  configure_consumer "$src" "$b" "$generator" "$prefix" -DCOUNTER= -DNUMBER=7
  build "$b" "$g number, BUILD_NUMBER"
  expect_printed "$b" "$g number, BUILD_NUMBER" "1.3.2.0 build 7|1.3.2 b7"
  for file in product.conf product.xml; do
    cmp -s "$fixture/$file" "$src/$file" || fail "$g number: $file was written"
  done

  # COUNTER SOURCE: the committed files count, and build trees building at once share the count.
  src=$scratch/$g/source
  cp -r "$fixture" "$src"
  for tree in 1 2 3; do
    configure_consumer "$src" "$src-build$tree" "$generator" "$prefix" -DCOUNTER=SOURCE
  done
  build "$src-build1" "$g source, first build"
  expect_printed "$src-build1" "$g source, first build" "1.3.2.0 build 42|1.3.2 b42"
  expect_equal "$g source: committed numbers" "42 42" "$(number_of "$src/product.conf") $(number_of "$src/product.xml")"
  # Ninja checks the raised committed file once more (and builds nothing) before it settles.
  if [[ $generator == Ninja ]]; then
    build "$src-build1" "$g source, the check after the raise"
    if grep -E "Building|Linking|: build [0-9]" "$src-build1.log"; then
      fail "$g source: the build after the first built again"
    fi
  fi
  expect_settled "$src-build1" "$g source, after the first build"
  echo "// changed" >>"$src/program.cpp"
  pids=()
  for tree in 1 2 3; do
    build "$src-build$tree" "$g source, tree $tree at once" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || fail "$g source: a build at once failed"
  done
  expect_equal "$g source: committed numbers after three builds at once" "45 45" \
    "$(number_of "$src/product.conf") $(number_of "$src/product.xml")"
  numbers=$(for tree in 1 2 3; do
    sed -n 's/^#define BUILD_NUMBER *//p' "$src-build$tree/one-version/appVersion.h"
  done | sort -n)
  expect_equal "$g source: the three trees' numbers" "43 44 45" "$(echo $numbers)"
  # Another tree's raise is not a change of this tree's inputs: nothing is built or raised.
  for tree in 1 2 3; do
    build "$src-build$tree" "$g source, tree $tree after the others' raises"
    if grep -E "Building|Linking|: build [0-9]" "$src-build$tree.log"; then
      fail "$g source: tree $tree built again after the others' raises"
    fi
  done
  expect_equal "$g source: committed numbers after building again" "45 45" \
    "$(number_of "$src/product.conf") $(number_of "$src/product.xml")"
  [[ $generator == Ninja ]] && expect_settled "$src-build1" "$g source, after the others' raises"
  # A committed counter without a number that can be read is not handed to the tool, which would
  # write it anew from 0.
  for file in product.conf product.xml; do
    counted=$(number_of "$src/$file")
    cp "$src/$file" "$scratch/$g/$file"
    iconv -f UTF-8 -t UTF-16 "$scratch/$g/$file" >"$src/$file"
    cp "$src/$file" "$scratch/$g/$file.broken"
    echo "// changed" >>"$src/program.cpp"
    expect_unreadable "$src-build1" "$g source, $file in UTF-16" "$src/$file"
    cmp "$scratch/$g/$file.broken" "$src/$file" || fail "$g source: $file in UTF-16 was written"
    cp "$scratch/$g/$file" "$src/$file"
    build "$src-build1" "$g source, $file mended"
    expect_equal "$g source: $file mended" "$((counted + 1))" "$(number_of "$src/$file")"
  done
  expect_equal "$g source: files in the source tree" "$(file_list "$fixture")" "$(file_list "$src")"
done

# What the scans find, in a project whose paths hold blanks (and a "#"): sources of a generator
# expression, a header forced by a compile option, a header found through an include folder (and
# through one named relative to the build folder, by a source in a subfolder), a header that the
# target's own rule makes, a precompiled header that no source includes, a C library's header, and
# a header listed as a source that the preprocessor cannot read (it includes a file that does not
# exist; nothing compiles it): it counts alone and fails nothing; options of one language do not
# stop the configure, nor -MP the reading of a compile's list. Each change raises once, and a build
# with nothing to do runs nothing. FILE TO CHANGE|NUMBER PRINTED AFTER IT.
project="$scratch/scanned project"
# A folder whose objects' paths CMake shortens with a hash, over 1,000 characters.
long=$(printf 'l%.0s' {1..200})
long=$long/$long/$long/$long/$long
mkdir -p "$project/inc dir" "$project/sub" "$project/rel" "$project/$long"
cp "$fixture/product.conf" "$project/"
printf '#include "appVersion.h"\n#include "loc.h"\n#include <cstdio>\n%s\n%s\n%s\n' \
  'int part(); extern "C" int cpart();' 'int quoted = static_cast<int>(sizeof QUOTED) - 5;' \
  'int main() { std::printf("%d\n", BUILD_NUMBER + part() + cpart() + FORCED + LOC + quoted); }' >"$project/main.cpp"
echo 'int part() { return 0; }' >"$project/part.cpp"
echo '#define FORCED 0' >"$project/forced.h"
echo '#define LOC 0' >"$project/inc dir/loc.h"
printf '#include "c.h"\nint cpart(void) { return C_PART; }\n' >"$project/c lib#1.c"
echo '#define C_PART 0' >"$project/c.h"
printf '#include "only.h"\n#include "nowhere.h"\n' >"$project/unread.h"
echo '// included by unread.h alone' >"$project/only.h"
printf '#include "rel.h"\nint rel() { return REL; }\n' >"$project/sub/rel.cpp"
printf '#include "gen.h"\nint gen() { return GEN; }\n' >"$project/sub/gen.cpp"
printf '#include "deep.h"\nint deep() { return DEEP; }\n' >"$project/$long/deep.cpp"
echo '#define DEEP 0' >"$project/$long/deep.h"
echo '#define GEN 0' >"$project/gen.h.in"
echo '#define PRECOMPILED 0' >"$project/pch.h"
echo '#define REL 0' >"$project/rel/rel.h"
{
  printf 'cmake_minimum_required(VERSION 3.22)\nproject(Scanned LANGUAGES C CXX)\n'
  printf '%s\n' "find_package(VersionTools CONFIG REQUIRED)" 'add_library(clib STATIC "c lib#1.c")' \
    "add_executable(app main.cpp sub/rel.cpp sub/gen.cpp $long/deep.cpp \$<\$<CONFIG:Debug>:part.cpp> unread.h)" \
    'target_link_libraries(app clib)' \
    'target_include_directories(app PRIVATE "inc dir")' 'target_compile_definitions(app PRIVATE "QUOTED=\"x, y\"")' \
    'target_compile_options(app PRIVATE -include ${CMAKE_CURRENT_SOURCE_DIR}/forced.h)' \
    'target_compile_options(app PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wall> -I../rel -MP)' \
    'add_custom_command(OUTPUT gen.h DEPENDS gen.h.in' \
    '  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/gen.h.in gen.h)' \
    'target_sources(app PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/gen.h)' \
    'target_include_directories(app PRIVATE ${CMAKE_CURRENT_BINARY_DIR})' \
    'target_precompile_headers(app PRIVATE pch.h)' \
    "buildmark_version_header(app CONFIG product.conf TARGETS clib)"
} >"$project/CMakeLists.txt"
# A header that a source includes only after a change counts from the next build on. FILE TO
# CHANGE|NUMBER PRINTED AFTER IT[|LINE ADDED, a comment if none].
echo '// included later' >"$project/late.h"
changes=("part.cpp|43" "forced.h|44" "inc dir/loc.h|45" "c.h|46" "unread.h|47" "c lib#1.c|48" "rel/rel.h|49"
  'main.cpp|50|#include "late.h"' "late.h|51" "gen.h.in|52" "pch.h|53" "$long/deep.h|54")
for generator in "Unix Makefiles" Ninja; do
  b="$project/build-${generator// /}"
  cp "$project/main.cpp" "$project/main.cpp.orig"
  configure_consumer "$project" "$b" "$generator" "$prefix" -DCMAKE_BUILD_TYPE=Debug
  build "$b" "scanned, $generator"
  expect_equal "scanned, $generator, first build" 42 "$("$b/app")"
  for case in "${changes[@]}"; do
    IFS='|' read -r change number line <<<"$case"
    echo "${line:-// changed}" >>"$project/$change"
    build "$b" "scanned, $generator, $change changed"
    expect_equal "scanned, $generator, $change changed" "$number" "$("$b/app")"
  done
  build "$b" "scanned, $generator, nothing to do"
  if grep -E "Generating|Scanning|Linking|: build [0-9]" "$b.log"; then
    fail "scanned, $generator: a build with nothing to do ran a step"
  fi
  if [[ -f $b/build.ninja ]]; then
    expect_equal "scanned, $generator: ninja -n" "ninja: no work to do." "$(ninja -C "$b" -n | tail -1)"
  fi
  # No scan lists a header that a step makes: the steps would depend on themselves.
  if grep -rlF --include='*.d' "app-version/appVersion.h" "$b/app-version/scans"; then
    fail "scanned, $generator: a scan lists the generated header"
  fi
  # A change that includes a header before it exists fails, and counts; the build after the header
  # is made counts nothing more, nor do the two after it (with make, the first reads the lists).
  echo '#include "made later.h"' >>"$project/main.cpp"
  if cmake --build "$b" >"$b.log" 2>&1; then
    fail "scanned, $generator: built without made later.h"
  fi
  echo '// made' >"$project/made later.h"
  for build in "made later.h made" "nothing to do after it" "nothing to do again"; do
    build "$b" "scanned, $generator, $build"
    expect_equal "scanned, $generator, $build" 55 "$("$b/app")"
  done
  # The headers that the source included before, as GCC listed them then, count still.
  echo "// changed" >>"$project/inc dir/loc.h"
  build "$b" "scanned, $generator, loc.h changed after made later.h"
  expect_equal "scanned, $generator, loc.h changed after made later.h" 56 "$("$b/app")"
  # A header renamed with its include counts once; so does a change after make's compile list of
  # the source is gone.
  mv "$project/late.h" "$project/renamed.h"
  sed -i 's/"late.h"/"renamed.h"/' "$project/main.cpp"
  for build in "late.h renamed" "nothing to do after it" "nothing to do again"; do
    build "$b" "scanned, $generator, $build"
    expect_equal "scanned, $generator, $build" 57 "$("$b/app")"
  done
  rm -f "$b/CMakeFiles/app.dir/main.cpp.o.d"
  build "$b" "scanned, $generator, main.cpp.o.d removed"
  echo "// changed" >>"$project/renamed.h"
  build "$b" "scanned, $generator, renamed.h changed"
  expect_equal "scanned, $generator, renamed.h changed" 58 "$("$b/app")"
  # So does a header that a change includes while make's compile list is gone, and a change of it.
  rm -f "$b/CMakeFiles/app.dir/main.cpp.o.d"
  echo '// fresh' >"$project/fresh.h"
  echo '#include "fresh.h"' >>"$project/main.cpp"
  build "$b" "scanned, $generator, fresh.h included"
  expect_equal "scanned, $generator, fresh.h included" 59 "$("$b/app")"
  echo "// changed" >>"$project/fresh.h"
  build "$b" "scanned, $generator, fresh.h changed"
  expect_equal "scanned, $generator, fresh.h changed" 60 "$("$b/app")"
  # A header that a change stops including counts no more, in the next build too.
  sed -i '/"fresh.h"/d' "$project/main.cpp"
  build "$b" "scanned, $generator, fresh.h no longer included"
  echo "// changed" >>"$project/fresh.h"
  build "$b" "scanned, $generator, fresh.h changed, no longer included"
  expect_equal "scanned, $generator, fresh.h changed, no longer included" 61 "$("$b/app")"
  # With make, changes leave the step's make rules as they were, whichever scan reads the change
  # (once make has merged the lists that the last build read).
  rules="$b/CMakeFiles/app_buildmark_header.dir/compiler_depend.make"
  if [[ -f $rules ]]; then
    build "$b" "scanned, $generator, nothing to do before the rounds"
    size=$(wc -c <"$rules")
    for round in 1 2 3; do
      for change in "inc dir/loc.h" unread.h part.cpp; do
        echo "// round $round" >>"$project/$change"
      done
      build "$b" "scanned, $generator, round $round of changes"
    done
    expect_equal "scanned, $generator: bytes of the step's make rules after three rounds" "$size" "$(wc -c <"$rules")"
  fi
  # A header listed as a source, once the preprocessor reads it, counts with its list; a file of that
  # list that goes while its include stays counts once, and so does a change of one still there.
  echo '// made' >"$project/nowhere.h"
  echo "// changed" >>"$project/unread.h"
  build "$b" "scanned, $generator, nowhere.h made"
  reached=$("$b/app")
  rm "$project/nowhere.h"
  for build in "nowhere.h gone" "nothing to do after it" "nothing to do again"; do
    build "$b" "scanned, $generator, $build"
    expect_equal "scanned, $generator, $build" "$((reached + 1))" "$("$b/app")"
  done
  echo "// changed" >>"$project/only.h"
  build "$b" "scanned, $generator, only.h changed after nowhere.h gone"
  expect_equal "scanned, $generator, only.h changed after nowhere.h gone" "$((reached + 2))" "$("$b/app")"
  mv "$project/renamed.h" "$project/late.h"
  rm "$project/made later.h" "$project/fresh.h"
  mv "$project/main.cpp.orig" "$project/main.cpp"
done

# A CI run's variable that is not set: configuring fails, and after -U the tree counts.
project=$scratch/empty-number
cp -r "$fixture" "$project"
if cmake -S "$project" -B "$project/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" \
  -DVERSIONTOOLS_BUILD_NUMBER= >"$project.log" 2>&1; then
  fail "empty number: configured"
fi
[[ $(tr -s ' \n' ' ' <"$project.log") == *"VERSIONTOOLS_BUILD_NUMBER is set but empty"* ]] ||
  { cat "$project.log"; fail "empty number: no message"; }
configure_consumer "$project" "$project/build" Ninja "$prefix" -UVERSIONTOOLS_BUILD_NUMBER
build "$project/build" "empty number, unset"
expect_printed "$project/build" "empty number, unset" "1.3.2.0 build 42|1.3.2 b42"

# A stale header beside a source in a subfolder is warned about.
project=$scratch/stale
mkdir -p "$project/src"
cp "$fixture"/{product.conf,product.xml} "$project/"
cp "$fixture/program.cpp" "$project/src/"
: >"$project/src/appVersion.h"
printf 'cmake_minimum_required(VERSION 3.22)\nproject(Stale LANGUAGES CXX)\n%s\n%s\n%s\n' \
  "find_package(VersionTools CONFIG REQUIRED)" "add_executable(app src/program.cpp)" \
  "buildmark_version_header(app CONFIG product.conf)" >"$project/CMakeLists.txt"
cmake -S "$project" -B "$project/build" -DCMAKE_PREFIX_PATH="$prefix" >"$project.log" 2>&1 ||
  { cat "$project.log"; fail "stale: configure"; }
[[ $(tr -s ' \n' ' ' <"$project.log") == *"$project/src/appVersion.h hides the generated header"* ]] ||
  { cat "$project.log"; fail "stale: no warning about src/appVersion.h"; }

# Steps called in a subfolder whose name holds a blank, whose compiles' paths the shell quotes
# (Ninja before CMake 3.31 reads no depfile of them), or a comma, which the scans' generator
# expressions must escape: a change builds the programs with the new number, the second one's source
# written as a generator expression and unchanged.
for folder in "my lib" "a,b"; do
  project=$scratch/quoted-${folder//[ ,]/_}
  mkdir -p "$project/$folder"
  cp "$fixture"/{product.conf,product.xml,program.cpp} "$project/$folder/"
  cp "$fixture/program.cpp" "$project/$folder/second.cpp"
  printf 'cmake_minimum_required(VERSION 3.22)\nproject(Quoted LANGUAGES CXX)\nset(CMAKE_CXX_STANDARD 17)\n%s\n%s\n' \
    "find_package(VersionTools CONFIG REQUIRED)" "add_subdirectory(\"$folder\")" >"$project/CMakeLists.txt"
  printf '%s\n' "add_executable(one program.cpp)" 'add_executable(two $<1:second.cpp>)' \
    "buildmark_version_header(one CONFIG product.conf TARGETS two)" \
    "vernick_version_header(one VERSION_XML product.xml TARGETS two)" >"$project/$folder/CMakeLists.txt"
  for generator in "Unix Makefiles" Ninja; do
    b="$project/build-${generator// /}"
    what="$folder, $generator"
    configure_consumer "$project" "$b" "$generator" "$prefix"
    build "$b" "$what"
    for program in one two; do
      expect_equal "$what, first build, $program" "1.3.2.0 build 42|1.3.2 b42" "$("$b/$folder/$program")"
    done
    echo "// changed" >>"$project/$folder/program.cpp"
    build "$b" "$what, after a change"
    for program in one two; do
      expect_equal "$what, after a change, $program" "1.3.2.0 build 43|1.3.2 b43" "$("$b/$folder/$program")"
    done
    if [[ -f $b/build.ninja ]]; then
      expect_equal "$what: ninja -n" "ninja: no work to do." "$(ninja -C "$b" -n | tail -1)"
    fi
  done
done

# A build folder whose path Ninja before 1.13 cannot read in a depfile (a "'"): the configure warns,
# and the programs carry the numbers that the headers do, and that the build printed.
project="$scratch/it's"
mkdir -p "$project"
cp "$fixture"/{CMakeLists.txt,product.conf,product.xml,program.cpp} "$project/"
b="$project/build"
configure_consumer "$project" "$b" Ninja "$prefix" 2>"$project/configure.log"
if printf '%s\n' 1.13 "$(ninja --version)" | sort -V -C; then
  grep -q "cannot read the header's path in a depfile" "$project/configure.log" && fail "it's: Ninja 1.13 warned"
else
  grep -q "cannot read the header's path in a depfile" "$project/configure.log" ||
    { cat "$project/configure.log"; fail "it's: the configure does not warn"; }
fi
for round in 1 2 3; do
  echo "// changed" >>"$project/program.cpp"
  build "$b" "it's, build $round"
  conf=$(sed -n 's/^#define BUILD_NUMBER *//p' "$b/one-version/appVersion.h")
  xml=$(sed -n 's/^static constexpr size_t buildNumber = \([0-9]*\).*/\1/p' "$b/one-version/version.h")
  expect_printed "$b" "it's, build $round" "1.3.2.0 build $conf|1.3.2 b$xml"
  grep -q "one-version/appVersion.h: build $conf$" "$b.log" || { cat "$b.log"; fail "it's, build $round: printed"; }
done

# The ends of the numbers each tool's header can carry: NAME|BUILDMARK'S|VERNICK'S.
ends=(
  "smallest|0|1"
  "largest|2147483647|18446744073709551615"
)
for case in "${ends[@]}"; do
  IFS='|' read -r name buildmark vernick <<<"$case"
  project=$scratch/ends-$name
  mkdir -p "$project"
  cp "$fixture"/{product.conf,product.xml,program.cpp} "$project/"
  {
    printf 'cmake_minimum_required(VERSION 3.22)\nproject(Ends LANGUAGES CXX)\nset(CMAKE_CXX_STANDARD 17)\n'
    printf '%s\n' "find_package(VersionTools CONFIG REQUIRED)" "add_executable(one program.cpp)" \
      "buildmark_version_header(one CONFIG product.conf BUILD_NUMBER $buildmark)" \
      "vernick_version_header(one VERSION_XML product.xml BUILD_NUMBER $vernick)"
  } >"$project/CMakeLists.txt"
  configure_consumer "$project" "$project/build" Ninja "$prefix"
  build "$project/build" "ends, $name"
  expect_equal "ends, $name" "1.3.2.0 build $buildmark|1.3.2 b$vernick" "$("$project/build/one")"
done

# COUNTER SOURCE hands out each tool's largest number too, from a committed file one below it; the
# save writes a committed link's target and keeps the link.
# HOW|COMMITTED: BUILDMARK'S|VERNICK'S|AFTERWARDS: BUILDMARK'S|VERNICK'S
counted=(
  "COUNTER SOURCE|2147483646|18446744073709551614|2147483647|18446744073709551615"
  "COUNTER TREE|41|41|42|42"
)
for case in "${counted[@]}"; do
  IFS='|' read -r how buildmark vernick buildmark_after vernick_after <<<"$case"
  project=$scratch/ends-${how// /-}
  mkdir -p "$project/real"
  cp "$fixture/program.cpp" "$project/"
  sed "s/^buildNumber = 41/buildNumber = $buildmark/" "$fixture/product.conf" >"$project/real/product.conf"
  sed "s#<build>41</build>#<build>$vernick</build>#" "$fixture/product.xml" >"$project/real/product.xml"
  ln -s real/product.conf "$project/product.conf"
  ln -s real/product.xml "$project/product.xml"
  {
    printf 'cmake_minimum_required(VERSION 3.22)\nproject(Ends LANGUAGES CXX)\nset(CMAKE_CXX_STANDARD 17)\n'
    printf '%s\n' "find_package(VersionTools CONFIG REQUIRED)" "add_executable(one program.cpp)" \
      "buildmark_version_header(one CONFIG product.conf $how)" \
      "vernick_version_header(one VERSION_XML product.xml $how)"
  } >"$project/CMakeLists.txt"
  configure_consumer "$project" "$project/build" Ninja "$prefix"
  build "$project/build" "$how, from $buildmark"
  expect_equal "$how, from $buildmark" "1.3.2.0 build $buildmark_after|1.3.2 b$vernick_after" "$("$project/build/one")"
  if [[ $how == "COUNTER TREE" ]]; then
    cmake --build "$project/build" --target one_save_version >"$project.log" 2>&1 ||
      { cat "$project.log"; fail "$how: the save through links"; }
  fi
  for file in product.conf product.xml; do
    [[ -L $project/$file ]] || fail "$how: $file is no longer a link"
  done
  expect_equal "$how: the committed numbers" "$buildmark_after $vernick_after" \
    "$(sed -n 's/^buildNumber = \([0-9]*\).*/\1/p;s#.*<build>\([0-9]*\)</build>.*#\1#p' \
        "$project"/real/product.{conf,xml} | xargs)"
done

# With Ninja, a compile that has not run in a tree that has built the header compiles after the
# raise of the build that brings it, so that the program carries the number printed: NAME|CONFIGURE
# OPTIONS OF THE FIRST BUILD|OF THE SECOND ("+" between options), the sources of ADDED beside
# main.cpp. added.cpp prints the number it carries; plain.cpp includes no header.
compiles=(
  "a new source|-DADDED=none.cpp|-DADDED=x/added.cpp;plain.cpp"
  "a source moved|-DADDED=x/added.cpp|-DADDED=y/added.cpp"
  "a unity build's batch with new sources|-DADDED=none.cpp+-DUNITY=ON|-DADDED=x/added.cpp+-DUNITY=ON"
  "a precompiled header added|-DADDED=x/added.cpp|-DADDED=x/added.cpp+-DPCH=ON"
)
project=$scratch/compiles
mkdir -p "$project/x" "$project/y"
cp "$fixture/product.conf" "$project/"
printf '%s\n' '#include "appVersion.h"' '#include <cstdio>' 'int added();' \
  'int main() { std::printf("%d %d\n", BUILD_NUMBER, added()); }' >"$project/main.cpp"
echo 'int added() { return 0; }' >"$project/none.cpp"
printf '#include "appVersion.h"\nint added() { return BUILD_NUMBER; }\n' >"$project/x/added.cpp"
cp "$project/x/added.cpp" "$project/y/added.cpp"
echo 'int plain() { return 0; }' >"$project/plain.cpp"
printf '#include <cstdio>\n#include "appVersion.h"\n' >"$project/pch.h"
printf 'cmake_minimum_required(VERSION 3.22)\nproject(Compiles LANGUAGES CXX)\n%s\n' \
  "find_package(VersionTools CONFIG REQUIRED)" 'add_executable(app main.cpp ${ADDED})' \
  'if(UNITY)' '  set_target_properties(app PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 1)' 'endif()' \
  'if(PCH)' '  target_precompile_headers(app PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/pch.h)' 'endif()' \
  "buildmark_version_header(app CONFIG product.conf)" >"$project/CMakeLists.txt"
for case in "${compiles[@]}"; do
  IFS='|' read -r name first second <<<"$case"
  b=$project/build-${name//[^a-z]/-}
  IFS=+ read -ra options <<<"$first"
  configure_consumer "$project" "$b" Ninja "$prefix" "${options[@]}"
  build "$b" "$name, first build"
  IFS=+ read -ra options <<<"$second"
  configure_consumer "$project" "$b" Ninja "$prefix" "${options[@]}"
  build "$b" "$name"
  read -r printed carried <<<"$("$b/app")"
  expect_equal "$name: the number that added.cpp carries" "$printed" "$carried"
  grep -q "appVersion.h: build $printed$" "$b.log" || { cat "$b.log"; fail "$name: printed"; }
  expect_equal "$name: ninja -n" "ninja: no work to do." "$(ninja -C "$b" -n | tail -1)"
done
# A source that includes no header is not compiled again by the raises after it came.
b=$project/build-a-new-source
echo "// changed" >>"$project/main.cpp"
build "$b" "plain.cpp, main.cpp changed"
if grep -F "plain.cpp.o" "$b.log"; then
  fail "plain.cpp: a raise compiled it again"
fi
# With Ninja Multi-Config, a configuration's first build after a raise in another one.
b=$project/build-configurations
configure_consumer "$project" "$b" "Ninja Multi-Config" "$prefix" -DADDED=x/added.cpp
timeout 300 cmake --build "$b" --config Debug >"$b.log" 2>&1 || { cat "$b.log"; fail "configurations: Debug"; }
echo "// changed" >>"$project/x/added.cpp"
timeout 300 cmake --build "$b" --config Release >"$b.log" 2>&1 || { cat "$b.log"; fail "configurations: Release"; }
read -r printed carried <<<"$("$b/Release/app")"
expect_equal "configurations: the number that added.cpp carries in Release" "$printed" "$carried"
grep -q "appVersion.h: build $printed$" "$b.log" || { cat "$b.log"; fail "configurations: printed"; }

# With Ninja, the scans of a fresh tree wait for what rules make, each slowly: a header of a library
# that the program links through a generator expression, one of a custom target that it depends on,
# one that the rule of a listed source makes beside it, and a ".def" listed through a generator
# expression. Each of them, and a header included after them, counts once a change, the program
# carries the number printed, and the build after it has nothing to do.
project=$scratch/generated
mkdir -p "$project"
cp "$fixture/product.conf" "$project/"
for name in lib made pair table; do
  echo "#define ${name^^} 0" >"$project/$name.in"
done
printf '#include "pair.h"\nint pair() { return PAIR; }\n' >"$project/pair.cpp.in"
echo '#define AFTER 0' >"$project/after.h"
printf '#include "lib.h"\nint lib() { return LIB; }\n' >"$project/lib.cpp"
printf '%s\n' '#include "appVersion.h"' '#include "lib.h"' '#include "made.h"' '#include "pair.h"' \
  '#include "table.def"' '#include "after.h"' '#include <cstdio>' \
  'int main() { std::printf("%d\n", BUILD_NUMBER + LIB + MADE + PAIR + TABLE + AFTER); }' >"$project/main.cpp"
{
  printf 'cmake_minimum_required(VERSION 3.22)\nproject(Generated LANGUAGES CXX)\n'
  printf '%s\n' "find_package(VersionTools CONFIG REQUIRED)" \
    'set(g ${CMAKE_CURRENT_BINARY_DIR}/g)' \
    'foreach(name IN ITEMS lib.h made.h table.def pair.h)' \
    '  get_filename_component(stem ${name} NAME_WE)' \
    '  set(also)' \
    '  if(stem STREQUAL "pair")' \
    '    set(also ${g}/pair.cpp' \
    '      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/pair.cpp.in ${g}/pair.cpp)' \
    '  endif()' \
    '  add_custom_command(OUTPUT ${g}/${name} ${also} DEPENDS ${stem}.in pair.cpp.in' \
    '    COMMAND ${CMAKE_COMMAND} -E sleep 1' \
    '    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/${stem}.in ${g}/${name})' \
    'endforeach()' \
    'add_library(lib STATIC lib.cpp ${g}/lib.h)' 'target_include_directories(lib PUBLIC ${g})' \
    'add_custom_target(made DEPENDS ${g}/made.h)' \
    'add_executable(app main.cpp ${g}/pair.cpp $<1:${g}/table.def>)' \
    'target_link_libraries(app $<BUILD_INTERFACE:lib>)' 'add_dependencies(app made)' \
    "buildmark_version_header(app CONFIG product.conf)"
} >"$project/CMakeLists.txt"
b=$project/build
configure_consumer "$project" "$b" Ninja "$prefix"
build "$b" "generated, first build"
expect_equal "generated, first build" 42 "$("$b/app")"
expect_equal "generated, first build: ninja -n" "ninja: no work to do." "$(ninja -C "$b" -n | tail -1)"
number=42
for change in lib.in made.in pair.in table.in after.h; do
  echo "// changed" >>"$project/$change"
  build "$b" "generated, $change changed"
  number=$((number + 1))
  expect_equal "generated, $change changed" "$number" "$("$b/app")"
  expect_equal "generated, $change changed: ninja -n" "ninja: no work to do." "$(ninja -C "$b" -n | tail -1)"
done
echo "build numbers: OK"
