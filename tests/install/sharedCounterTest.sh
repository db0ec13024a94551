#!/usr/bin/env bash
# COUNTER SOURCE as users meet it, with the installed functions on tests/install/numbers: the
# committed files (a BOM, CR LF line ends, comments, another section, an XML declaration) change in
# their build numbers' digits and in no other byte, keep their mode, and a committed link stays a
# link to the file it names; two build trees building at once, again and again, with either
# generator, hand out each number once and lose none, as they do while Buildmark is run by hand on
# the committed file; a lock held on a committed file (as a tool run by hand holds it) makes the
# step wait, then go on; a failed step leaves nothing behind.
#   sharedCounterTest.sh SCRATCH SOURCE_ROOT BUILD_DIR CONFIG CXX
source "$(dirname "$0")/common.sh"

install_tools
fixture=$source_root/tests/install/numbers

# expected NUMBER ORIGINAL: ORIGINAL's bytes with the first build number's digits NUMBER.
expected() {
  case $2 in
    *.conf) sed "0,/^buildNumber = [0-9]*\r\$/s//buildNumber = $1\r/" "$2" ;;
    *) sed "0,/<build>[0-9]*</s//<build>$1</" "$2" ;;
  esac
}

# expect_counted WHAT NUMBER: both committed files are the originals with NUMBER, byte for byte.
expect_counted() {
  local file
  for file in product.conf product.xml; do
    expected "$2" "$scratch/$file" >"$scratch/$file.expected"
    cmp "$scratch/$file.expected" "$src/counters/$file" || fail "$1: $file is not the original with build $2"
  done
}

# The committed files, dressed as users' files are, with CR LF line ends: product.conf a link into
# counters/, where product.xml is too, and a mode of their own.
src=$scratch/source
mkdir -p "$src/counters"
cp "$fixture"/{CMakeLists.txt,program.cpp} "$src/"
{
  printf '\xef\xbb\xbf; The product'"'"'s version: raised by every build\n'
  cat "$fixture/product.conf"
  printf '\n[other]\n; not counted\nbuildNumber = 007\n'
} | sed 's/$/\r/' >"$scratch/product.conf"
{
  printf '\xef\xbb\xbf<?xml version="1.0" encoding="UTF-8"?>\n<!-- The product'"'"'s version -->\n'
  sed 's#</Zyl_semver>#    <Other note="kept"/>\n</Zyl_semver>#' "$fixture/product.xml"
  printf '<!-- <build>7</build> -->\n'
} | sed 's/$/\r/' >"$scratch/product.xml"
cp "$scratch"/product.{conf,xml} "$src/counters/"
chmod 640 "$src/counters"/product.{conf,xml}
ln -s counters/product.conf "$src/product.conf"
ln -s counters/product.xml "$src/product.xml"

for tree in 1 2 3 4; do
  generator=Ninja
  ((tree > 2)) && generator="Unix Makefiles"
  configure_consumer "$src" "$src-build$tree" "$generator" "$prefix" -DCOUNTER=SOURCE
done
build "$src-build1" "first build"
expect_counted "first build" 42
expect_equal "first build: what one prints" "1.3.2.0 build 42|1.3.2 b42" "$("$src-build1/one")"
expect_equal "first build: modes" "640 640" "$(stat -c %a "$src"/counters/product.{conf,xml} | xargs)"
for file in product.conf product.xml; do
  [[ -L $src/$file ]] || fail "first build: $file is no longer a link"
done

# build_at_once ROUNDS TREE...: the trees build at once, ROUNDS builds each, each after a change of
# the source, so that every build raises once; their logs go to TREE.lines.
build_at_once() {
  local rounds=$1 tree pid pids=()
  shift
  for tree in "$@"; do
    (
      for round in $(seq "$rounds"); do
        echo "// tree $tree, round $round" >>"$src/program.cpp"
        build "$src-build$tree" "tree $tree, round $round"
        cat "$src-build$tree.log" >>"$scratch/tree$tree.lines"
      done
    ) &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || fail "builds at once: a build failed"
  done
}

# Two trees at once, ten builds each, with each generator: the numbers that the steps print are
# each handed out once, and the committed files hold the last.
number=42
for trees in "1 2" "3 4"; do
  build_at_once 10 $trees
  for header in appVersion.h version.h; do
    numbers=$(for tree in $trees; do cat "$scratch/tree$tree.lines"; done |
      sed -n "s#^one-version/$header: build ##p" | sort -n | xargs)
    expect_equal "trees $trees at once: the numbers of $header" "$(seq $((number + 1)) $((number + 20)) | xargs)" \
      "$numbers"
  done
  number=$((number + 20))
  expect_counted "trees $trees at once" "$number"
done
expect_equal "builds at once: files in the source tree" \
  "$(printf '%s\n' CMakeLists.txt counters/product.conf counters/product.xml program.cpp)" "$(file_list "$src")"

# A lock held on a committed file, classic (lockf, as CMake's file(LOCK) takes) or open file
# description (as the tools take): the step waits until it is let go, then raises once.
# NAME|LOCK FILE|PYTHON LOCK
ofd="fcntl.fcntl(f, fcntl.F_OFD_SETLK, struct.pack('hhqqi', fcntl.F_WRLCK, 0, 0, 0, 0))"
holders=(
  "lockf on product.conf|product.conf|fcntl.lockf(f, fcntl.LOCK_EX)"
  "OFD lock on product.xml|product.xml|$ofd"
)
for case in "${holders[@]}"; do
  IFS='|' read -r name file lock <<<"$case"
  held=$scratch/held-$file let_go=$scratch/let-go-$file
  # The holder takes the lock, says so, and lets it go once let_go exists (or the test is long gone).
  python3 -c "import fcntl, os, struct, sys, time
f = open(sys.argv[1], 'r+')
$lock
open(sys.argv[2], 'w').close()
end = time.monotonic() + 300
while not os.path.exists(sys.argv[3]) and time.monotonic() < end:
    time.sleep(0.05)" "$src/counters/$file" "$held" "$let_go" >/dev/null 2>&1 &
  holder=$!
  for _ in $(seq 300); do
    [[ -e $held ]] && break
    sleep 0.1
  done
  [[ -e $held ]] || fail "$name: the holder did not take its lock"
  echo "// $name" >>"$src/program.cpp"
  cmake --build "$src-build1" -j "$VT_JOBS" >"$src-build1.log" 2>&1 &
  builder=$!
  # The build waits in its turn, which the lock file beside the committed file shows.
  for _ in $(seq 600); do
    [[ -e $src/counters/.$file.versiontools.lock ]] && break
    sleep 0.1
  done
  [[ -e $src/counters/.$file.versiontools.lock ]] || fail "$name: the build did not take its turn"
  sleep 1
  kill -0 "$builder" 2>/dev/null || fail "$name: the build did not wait for the lock"
  expected "$number" "$scratch/$file" | cmp - "$src/counters/$file" || fail "$name: $file changed while held"
  touch "$let_go"
  wait "$holder"
  wait "$builder" || { cat "$src-build1.log"; fail "$name: the build failed after the lock was let go"; }
  number=$((number + 1))
  expect_counted "$name, let go" "$number"
done

# A failing tool leaves the committed files, and no lock file, behind.
sed -i 's/^majorVersion = 1\r$/majorVersion = x\r/' "$src/counters/product.conf"
cp "$src/counters/product.conf" "$scratch/product.conf.broken"
echo "// broken" >>"$src/program.cpp"
if cmake --build "$src-build2" >"$src-build2.log" 2>&1; then
  fail "a configuration that Buildmark cannot read built"
fi
grep -q "appVersion.h was not made from" "$src-build2.log" || { cat "$src-build2.log"; fail "no failure line"; }
cmp "$scratch/product.conf.broken" "$src/counters/product.conf" || fail "the failed step changed product.conf"
expect_equal "after a failure: files in the source tree" \
  "$(printf '%s\n' CMakeLists.txt counters/product.conf counters/product.xml program.cpp)" "$(file_list "$src")"
sed -i 's/^majorVersion = x\r$/majorVersion = 1\r/' "$src/counters/product.conf"

# A committed file that the user may not write fails the step before the tool runs (root writes any).
if [[ $(id -u) != 0 ]]; then
  chmod a-w "$src/counters/product.conf"
  cp "$src/counters/product.conf" "$scratch/product.conf.kept"
  if cmake --build "$src-build2" >"$src-build2.log" 2>&1; then
    fail "a committed file that cannot be written built"
  fi
  [[ $(tr -s ' \n' ' ' <"$src-build2.log") == *"product.conf cannot be written by this user"* ]] ||
    { cat "$src-build2.log"; fail "no line says that product.conf cannot be written"; }
  cmp "$scratch/product.conf.kept" "$src/counters/product.conf" || fail "the unwritable product.conf changed"
  chmod 640 "$src/counters/product.conf"
fi
# Buildmark and Vernick run by hand on the committed files, again and again, while two trees build at
# once: each number is handed out once, by a build or by a run, and none is lost. A run that finds the
# file replaced under its lock fails, and hands out nothing. Vernick reads version.xml in its folder,
# here a link to the committed file.
# committed_number FILE: the first build number of the committed FILE.
committed_number() {
  sed -n '/^buildNumber = /{s///;s/\r$//;p;q};/<build>/{s/.*<build>\([0-9]*\)<.*/\1/p;q}' "$src/counters/$1"
}
conf_start=$(committed_number product.conf)
xml_start=$(committed_number product.xml)
rm -f "$scratch"/tree{1,2}.lines
mkdir -p "$scratch/by-hand"
ln -s "$src/counters/product.xml" "$scratch/by-hand/version.xml"
(
  cd "$scratch/by-hand"
  for _ in $(seq 30); do
    if "$prefix/bin/Buildmark" -i -f "$src/product.conf" -o by-hand.h >/dev/null 2>>errors; then
      # The header's line ends are the configuration's, CR LF.
      sed -n 's/^#define BUILD_NUMBER *\([0-9]*\).*/\1/p' by-hand.h >>conf-numbers
    fi
    if "$prefix/bin/Vernick" -s -r >/dev/null 2>>errors; then
      sed -n 's/^static constexpr size_t buildNumber = \([0-9]*\);.*/\1/p' version.h >>xml-numbers
    fi
    sleep 0.2
  done
) &
hand=$!
build_at_once 10 1 2
wait "$hand" || fail "runs by hand at once with builds: a run failed to start"
if grep -v "another run replaced it meanwhile" "$scratch/by-hand/errors"; then
  fail "runs by hand at once with builds: a run failed for another reason"
fi
# FILE|HEADER|FIRST NUMBER
for case in "product.conf|appVersion.h|$conf_start" "product.xml|version.h|$xml_start"; do
  IFS='|' read -r file header start <<<"$case"
  numbers=$({ sed -n "s#^one-version/$header: build ##p" "$scratch"/tree{1,2}.lines
    cat "$scratch/by-hand/${file#product.}-numbers" 2>/dev/null; } | sort -n)
  count=$(wc -l <<<"$numbers")
  expect_equal "runs by hand at once with builds: the numbers of $file handed out" \
    "$(seq $((start + 1)) $((start + count)) | xargs)" "$(xargs <<<"$numbers")"
  expect_equal "runs by hand at once with builds: the committed number of $file" "$((start + count))" \
    "$(committed_number "$file")"
done

# A committed file whose first build number is not the one the tool reads (it reads the element of
# Zyl_semver > Build, the last buildNumber of [buildInformation]) cannot have its number changed as
# bytes, even where its first holds the same number: the raise of COUNTER SOURCE, the save of
# COUNTER TREE and a COUNTER TREE build (whose take would compare the wrong number, and the count go
# back) fail with a line, and leave the file, the build tree's files and no scratch file behind.
# NAME|FILE|HOW IT IS CHANGED (sed)|THE LINE
not_xml="the first <build> element in it is not the one Vernick reads"
not_conf="the first buildNumber line in it is not the one of [buildInformation] that Buildmark reads"
misread=(
  "a comment in Build|product.xml|s#<Build>#<Build><!-- <build>3</build> -->#|$not_xml"
  "CDATA in copyright|product.xml|s#<copyright>#<copyright><![CDATA[<build>5</build>]]>#|$not_xml"
  "a comment before the root|product.xml|1i <!-- <build>3</build> -->|$not_xml"
  "another section|product.conf|1i [other]\\nbuildNumber = 99|$not_conf"
  "the same number in a comment|product.xml|s#<Build>#<Build><!-- <build>41</build> -->#|$not_xml"
  "the same number in another section|product.conf|1i [other]\\nbuildNumber = 41|$not_conf"
  "a misspelt section|product.conf|s/^\\[buildInformation\\]/[BuildInformation]/|$not_conf"
)
mis=$scratch/misread
mkdir -p "$mis"
cp "$fixture"/{CMakeLists.txt,program.cpp,product.conf,product.xml} "$mis/"
configure_consumer "$mis" "$mis-source" Ninja "$prefix" -DCOUNTER=SOURCE
configure_consumer "$mis" "$mis-tree" Ninja "$prefix" -DCOUNTER=TREE
build "$mis-source" "before the misread files"
build "$mis-tree" "before the misread files"
for case in "${misread[@]}"; do
  IFS='|' read -r name file first line <<<"$case"
  for step in source save build; do
    tree=tree
    [[ $step == source ]] && tree=source
    cp "$fixture"/product.{conf,xml} "$mis/"
    sed -i "$first" "$mis/$file"
    cp "$mis/$file" "$scratch/$file.misread"
    # The refused file's working copy and header in the build tree, which it leaves as they were (the
    # other tool's step may raise).
    own=(product.conf appVersion.h)
    [[ $file == product.xml ]] && own=(version.xml version.h)
    made=$(cd "$mis-$tree/one-version" && sha256sum "${own[@]}")
    if [[ $step == save ]]; then
      cmake --build "$mis-tree" --target one_save_version >"$mis.log" 2>&1 && fail "$name: the save succeeded"
    else
      echo "// $name" >>"$mis/program.cpp"
      cmake --build "$mis-$tree" >"$mis.log" 2>&1 && fail "$name: the $step of COUNTER ${tree^^} built"
    fi
    [[ $(tr -s ' \n' ' ' <"$mis.log") == *"$file: $line"* ]] || { cat "$mis.log"; fail "$name, $step: no line"; }
    cmp "$scratch/$file.misread" "$mis/$file" || fail "$name, $step: $file changed"
    expect_equal "$name, $step: the working copy and header of $file" "$made" \
      "$(cd "$mis-$tree/one-version" && sha256sum "${own[@]}")"
    expect_equal "$name, $step: files in the source tree" \
      "$(printf '%s\n' CMakeLists.txt product.conf product.xml program.cpp)" "$(file_list "$mis")"
    [[ -z $(find "$mis-$tree" -name '*.check') ]] || fail "$name, $step: the check's folder was left"
  done
done
echo "shared counter: OK"
