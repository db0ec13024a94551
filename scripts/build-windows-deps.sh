#!/usr/bin/env bash
# Cross-builds the static wxWidgets (wxMSW) and tinyxml2 that Vernick.exe links, from the sources
# Debian ships, into a cache outside the clone (VT_WINDOWS_DEPS, by default
# ~/.cache/version-tools/mingw64, where the `windows` preset looks), from the source versions of the
# Linux build's own libwxgtk3.2-dev and libtinyxml2-dev when they are installed. A cache built from the
# same versions, options and compiler is kept; anything else is rebuilt. Runs at once on one machine
# take turns on a lock beside the cache (its name with .lock): the later one finds the cache built.
# Needs the packages of scripts/install-deps.sh (mingw-w64, cmake, dpkg-dev).
set -euo pipefail

prefix=$(realpath -m -- "${VT_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/version-tools/mingw64}")
host=x86_64-w64-mingw32
source "$(dirname "$0")/jobs.sh"
# The compiler of cmake/toolchain-mingw64.cmake: its threads model must be the program's.
cc=$host-gcc-posix
cxx=$host-g++-posix

# Only what Vernick uses (base and core): the optional libraries Debian's tarball leaves out are off.
wx_options=(
  --host=$host --disable-shared --with-msw --enable-unicode
  --without-libpng --without-libjpeg --without-libtiff --without-zlib --without-expat
  --without-regex --without-liblzma --without-libcurl --without-opengl --without-nanosvg
  --disable-html --disable-xrc --disable-webview --disable-stc --disable-aui
  --disable-richtext --disable-propgrid --disable-ribbon --disable-mediactrl
  --disable-sound --disable-webrequest --disable-svg --disable-tests
)

# Everything of one run but the finished cache is its own: the sources and their builds in a
# temporary folder, the install in a staging folder beside the cache (see below).
work=$(mktemp -d)
staging=
trap 'rm -rf "$work" ${staging:+"$staging"}' EXIT

# The apt state that fetches the sources is private: the machine's own entries, as deb-src, so
# that no mirror is named here and the system's apt configuration is left as it is.
apt_dir=$work/apt
apt_options=(
  -o Dir::Etc::SourceList=$apt_dir/sources.list
  -o Dir::Etc::SourceParts=$apt_dir/sources.list.d
  -o Dir::State::Lists=$apt_dir/lists
  -o Dir::Cache=$apt_dir/cache
  -o Debug::NoLocking=1
  -o APT::Sandbox::User=root
)

write_source_entries() {
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  # One-line entries: "deb ..." becomes "deb-src ...".
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' >"$apt_dir/sources.list" || true
  # deb822 entries: each stanza whose types hold deb, with deb-src as its types.
  local f n=0
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    n=$((n + 1))
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         {
           keep = 0; out = ""
           m = split($0, lines, "\n")
           for (i = 1; i <= m; i++) {
             line = lines[i]
             if (line ~ /^[Tt]ypes:/) {
               if (line ~ /[[:space:]]deb([[:space:]]|$)/) keep = 1
               line = "Types: deb-src"
             }
             out = out line "\n"
           }
           if (keep) printf "%s\n", out
         }' "$f" >"$apt_dir/sources.list.d/$n.sources"
  done
}

# Fetches version $2 of the source package $1 and unpacks it into $1-src in the current folder. apt has
# checked the files against the signed release; dpkg-source has no keyring to check the .dsc again.
fetch_source() {
  apt-get "${apt_options[@]}" source --download-only -qq "$1=$2" >&2
  dpkg-source --no-check -x "$(ls "$1"_*.dsc | head -n 1)" "$1-src" >/dev/null
}

stamp_of() {
  printf '%s\n' "wxwidgets3.2 $1" "tinyxml2 $2" "${wx_options[*]}" "$($cxx --version | head -n 1)"
}

# The versions of the Linux build's own packages, so that both builds use the same sources; without
# them, the newest that the machine's sources offer.
installed_source() {
  dpkg-query -W -f='${Status} ${source:Version}' "$1" 2>/dev/null | sed -n 's/^install ok installed //p'
}

mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
if ! flock -n 9; then
  echo "build-windows-deps: another run is building $prefix; waiting for it"
  flock 9
fi
# With the lock held, no other run is at work: a staging folder there is of a run that was killed.
rm -rf "$prefix".new.*
wx_version=$(installed_source libwxgtk3.2-dev)
tx_version=$(installed_source libtinyxml2-dev)
# A cache of the same build is kept without asking the network.
if [ -n "$wx_version" ] && [ -n "$tx_version" ] && [ -f "$prefix/.stamp" ] &&
   [ "$(cat "$prefix/.stamp")" = "$(stamp_of "$wx_version" "$tx_version")" ]; then
  echo "build-windows-deps: $prefix is up to date (wxWidgets $wx_version, tinyxml2 $tx_version)"
  exit 0
fi

write_source_entries
apt-get "${apt_options[@]}" update -qq
newest() { apt-cache "${apt_options[@]}" showsrc "$1" | sed -n 's/^Version: //p' | sort -V | tail -n 1; }
wx_version=${wx_version:-$(newest wxwidgets3.2)}
tx_version=${tx_version:-$(newest tinyxml2)}
if [ -z "$wx_version" ] || [ -z "$tx_version" ]; then
  echo "build-windows-deps: the machine's apt sources offer no source package of wxwidgets3.2 or tinyxml2" >&2
  exit 1
fi
if [ -f "$prefix/.stamp" ] && [ "$(cat "$prefix/.stamp")" = "$(stamp_of "$wx_version" "$tx_version")" ]; then
  echo "build-windows-deps: $prefix is up to date (wxWidgets $wx_version, tinyxml2 $tx_version)"
  exit 0
fi

echo "build-windows-deps: building wxWidgets $wx_version and tinyxml2 $tx_version for $host into $prefix"
# A half-built cache is never taken for a whole one: it is installed aside (DESTDIR), on the cache's
# own file system, and renamed into place at the end, built for its final place.
staging=$(mktemp -d "$prefix.new.XXXXXX")
cd "$work"
fetch_source tinyxml2 "$tx_version"
cmake -S tinyxml2-src -B tinyxml2-build -G Ninja \
  -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_C_COMPILER=$cc -DCMAKE_CXX_COMPILER=$cxx \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -Dtinyxml2_BUILD_TESTING=OFF \
  -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build tinyxml2-build -j "$VT_JOBS" >/dev/null
DESTDIR=$staging cmake --install tinyxml2-build >/dev/null

fetch_source wxwidgets3.2 "$wx_version"
mkdir wx-build
(cd wx-build &&
  ../wxwidgets3.2-src/configure "${wx_options[@]}" CC=$cc CXX=$cxx --prefix="$prefix" >configure.log 2>&1 ||
  { tail -n 30 configure.log >&2; exit 1; })
make -C wx-build -j "$VT_JOBS" >wx-build/make.log 2>&1 || { tail -n 30 wx-build/make.log >&2; exit 1; }
make -C wx-build install DESTDIR="$staging" >/dev/null
stamp_of "$wx_version" "$tx_version" >"$staging$prefix/.stamp"

# The old cache goes into the staging folder, which the exit removes.
[ ! -e "$prefix" ] || mv "$prefix" "$staging/old"
mv "$staging$prefix" "$prefix"
echo "build-windows-deps: done"
