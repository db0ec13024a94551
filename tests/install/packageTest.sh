#!/usr/bin/env bash
# CPack makes one Debian package per program, with dependencies from dpkg-shlibdeps and no lintian
# error or warning; unpacked into a scratch root with dpkg -x, they build examples/hello, whose
# build then settles.
#   packageTest.sh SCRATCH SOURCE_ROOT BUILD_DIR CONFIG CXX
source "$(dirname "$0")/common.sh"

packages=$scratch/packages
cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$packages" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack"; }
buildmark_deb=$packages/buildmark_1.0.0_amd64.deb
vernick_deb=$packages/vernick_1.0.0_amd64.deb

# The files of a package, directories left out, relative to its prefix.
contents() {
  dpkg-deb -c "$1" | awk '$1 !~ /^d/ { sub("^./usr/", "", $6); print $6 }' | LC_ALL=C sort
}
for package in buildmark vernick; do
  expect_equal "$package's files" "$(expected_files "$config" $package)" \
    "$(contents "$packages/${package}_1.0.0_amd64.deb")"
done

# Worked out from the binaries: Buildmark links only the C library, Vernick the toolkit.
expect_equal "buildmark's dependencies" "libc6" "$(dpkg-deb -f "$buildmark_deb" Depends | sed 's/ (>= [^)]*)//g')"
depends=$(dpkg-deb -f "$vernick_deb" Depends)
for library in "buildmark (= 1.0.0)" libwxgtk3.2 libtinyxml2; do
  [[ $depends == *"$library"* ]] || fail "vernick's dependencies lack $library: $depends"
done

root=$scratch/root
dpkg -x "$buildmark_deb" "$root"
dpkg -x "$vernick_deb" "$root"
give_vernick_a_display_if_needed "$root/usr/bin/Vernick"
cp -r "$source_root/examples/hello" "$scratch/hello"
b=$scratch/hello-build
configure_consumer "$scratch/hello" "$b" Ninja "$root/usr"
cmake --build "$b" >"$b.log" 2>&1 || { cat "$b.log"; fail "building examples/hello against the packages"; }
grep -q "$root/usr/bin/Buildmark" "$b/build.ninja" || fail "the example did not use the packaged Buildmark"
grep -q "$root/usr/bin/Vernick" "$b/build.ninja" || fail "the example did not use the packaged Vernick"
# Its source includes no header of its own: the build after the first one still has nothing to do.
expect_equal "examples/hello: ninja -n after one build" "ninja: no work to do." "$(ninja -C "$b" -n | tail -1)"
printed=$("$b/hello")
[[ $printed == *"Hello 1.3.2.0 build 42"* && $printed == *"Hello 1.3.2 b42"* ]] ||
  fail "examples/hello printed: $printed"

if ! command -v lintian >/dev/null; then
  echo "SKIPPED: lintian is not installed (apt-get install lintian); the packages were not checked by it"
  exit 77
fi
lintian --fail-on error,warning "$buildmark_deb" "$vernick_deb" || fail "lintian reports errors or warnings"
echo "Debian packages: OK"
