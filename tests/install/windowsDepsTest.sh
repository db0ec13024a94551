#!/usr/bin/env bash
# scripts/build-windows-deps.sh on a scratch cache named by a relative path: two runs started together
# build it once and both succeed; a rebuild replaces the old cache whole and clears a killed run's
# staging; a failed build leaves the cache as it was. No run leaves anything beside the cache but its
# lock, nor anything in its temporary folder. The package tools, the cross compiler, cmake and make
# are stand-ins on PATH that install into CACHE: make's build step takes a second, long enough for the
# second run to meet the first one at work.
#   windowsDepsTest.sh SCRATCH SOURCE_ROOT ...
source "$(dirname "$0")/common.sh"

stubs=$scratch/stubs
mkdir -p "$stubs" "$scratch/cache" "$scratch/tmp"
export CACHE=$scratch/cache/mingw64 TMPDIR=$scratch/tmp BUILDS=$scratch/builds
cd "$scratch"
export VT_WINDOWS_DEPS=cache/mingw64
export COMPILER="stand-in 1"
cat >"$stubs/dpkg-query" <<'STUB'
#!/bin/sh
echo "install ok installed 1.0-1"
STUB
printf '#!/bin/sh\necho "x86_64-w64-mingw32-g++-posix ($COMPILER)"\n' >"$stubs/x86_64-w64-mingw32-g++-posix"
cat >"$stubs/apt-get" <<'STUB'
#!/bin/sh
# "source --download-only -qq NAME=VERSION" leaves NAME's .dsc; "update" does nothing.
for a; do case $a in *::*) ;; *=*) touch "${a%%=*}_${a#*=}.dsc" ;; esac; done
STUB
cat >"$stubs/dpkg-source" <<'STUB'
#!/bin/sh
# --no-check -x DSC FOLDER
mkdir "$4"
printf '#!/bin/sh\n' >"$4/configure"
chmod +x "$4/configure"
STUB
cat >"$stubs/cmake" <<'STUB'
#!/bin/sh
if [ "$1" = --install ]; then
  mkdir -p "$DESTDIR$CACHE/lib"
  echo "$COMPILER" >"$DESTDIR$CACHE/lib/libtinyxml2.a"
fi
STUB
cat >"$stubs/make" <<'STUB'
#!/bin/sh
# make -C FOLDER install DESTDIR=STAGING puts the library there; make -C FOLDER -j N builds.
case " $* " in
  *" install "*)
    DESTDIR=${4#DESTDIR=}
    mkdir -p "$DESTDIR$CACHE/lib"
    echo "$COMPILER" >"$DESTDIR$CACHE/lib/libwx_mswu_core-3.2.a" ;;
  *)
    echo "$$" >>"$BUILDS"
    sleep 1
    if [ -n "${FAIL:-}" ]; then echo "wx: $FAIL" >&2; exit 2; fi ;;
esac
STUB
chmod +x "$stubs"/*

# run_deps NAME: one run in the background, its output in $scratch/NAME.out.
run_deps() {
  PATH=$stubs:$PATH bash "$source_root/scripts/build-windows-deps.sh" >"$scratch/$1.out" 2>&1 &
}
# expect_clean WHAT: beside the cache only its lock, and no run's temporary folder left.
expect_clean() {
  expect_equal "$1: beside the cache" "mingw64
mingw64.lock" "$(ls -A "$scratch/cache")"
  expect_equal "$1: temporary folder" "" "$(ls -A "$scratch/tmp")"
}
# expect_cache WHAT COMPILER: the cache holds both libraries of that compiler and its stamp.
expect_cache() {
  expect_equal "$1: cache" ".stamp
lib/libtinyxml2.a
lib/libwx_mswu_core-3.2.a" "$(file_list "$CACHE")"
  expect_equal "$1: libraries' compiler" "$2
$2" "$(cat "$CACHE/lib/libtinyxml2.a" "$CACHE/lib/libwx_mswu_core-3.2.a")"
  grep -qxF "x86_64-w64-mingw32-g++-posix ($2)" "$CACHE/.stamp" ||
    fail "$1: stamp $(cat "$CACHE/.stamp")"
}

run_deps first
first=$!
run_deps second
second=$!
wait "$first" || fail "the first run: $(cat "$scratch/first.out")"
wait "$second" || fail "the second run: $(cat "$scratch/second.out")"
expect_equal "wxWidgets builds of two runs at once" 1 "$(wc -l <"$BUILDS")"
grep -qh "is up to date" "$scratch/first.out" "$scratch/second.out" ||
  fail "neither run found the other's cache: $(cat "$scratch/first.out" "$scratch/second.out")"
expect_cache "two runs at once" "stand-in 1"
expect_clean "two runs at once"

# Another compiler: the cache is built again and the old one is gone, as is a killed run's staging.
COMPILER="stand-in 2"
touch "$CACHE/lib/only-in-the-old-cache.a"
mkdir -p "$CACHE.new.killed/lib"
run_deps rebuild
wait $! || fail "the rebuild: $(cat "$scratch/rebuild.out")"
expect_cache "rebuild" "stand-in 2"
expect_clean "rebuild"

# A build that fails keeps the cache there is.
COMPILER="stand-in 3"
FAIL="cannot compile" run_deps failing
if wait $!; then fail "a failing build succeeded"; fi
grep -q "wx: cannot compile" "$scratch/failing.out" || fail "the failure's log: $(cat "$scratch/failing.out")"
expect_cache "failed build" "stand-in 2"
expect_clean "failed build"
echo "build-windows-deps runs at once: OK"
