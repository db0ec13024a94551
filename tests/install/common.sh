# Shared by the install tests: sourced with the arguments SCRATCH SOURCE_ROOT BUILD_DIR CONFIG CXX.
set -euo pipefail
scratch=$1 source_root=$2 build_dir=$3 config=${4:-noconfig} cxx=$5
rm -rf "$scratch"
# The projects that the tests build take VT_JOBS jobs at once, as the scripts' builds do.
source "$source_root/scripts/jobs.sh"
mkdir -p "$scratch"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# expect_equal WHAT EXPECTED ACTUAL
expect_equal() {
  [[ $2 == "$3" ]] || fail "$1: expected [$2], got [$3]"
}

# The files under a folder, one relative path a line, sorted.
file_list() {
  (cd "$1" && find . -type f -printf '%P\n' | LC_ALL=C sort)
}

# version_files BUILD FOLDER...: the names, times and bytes of the files in the steps' folders of BUILD,
# but the steps' marks of what they have read (with make, the build after one that compiled a source
# reads that compile's list of headers).
version_files() {
  local file
  (cd "$1" && shift && find "$@" -type f ! -path '*/scans/*' ! -name '*.checked' | LC_ALL=C sort |
    while read -r file; do
      stat -c '%n %y' "$file" && cat "$file"
    done)
}

# expected_files CONFIG COMPONENT...: the files that those install components hold, sorted.
expected_files() {
  local config=$1
  shift
  awk -v components=" $* " -v config="$config" \
    '!/^#/ && index(components, " " $1 " ") { sub("CONFIG", config, $2); print $2 }' \
    "$source_root/tests/install/installedFiles.txt" | LC_ALL=C sort
}

# Vernick's silent run needs no display; where it still does, the builds get a private Xvfb, which
# is shut down when the test ends.
unset DISPLAY WAYLAND_DISPLAY
give_vernick_a_display_if_needed() {
  local vernick=$1 probe=$scratch/vernick-probe
  mkdir -p "$probe"
  cp "$source_root/examples/hello/version.xml" "$probe/"
  if (cd "$probe" && timeout 30 "$vernick" --silent >/dev/null 2>&1); then
    return
  fi
  echo "Vernick needs a display here: starting Xvfb"
  # The script prints the display's name once it accepts clients, and stops the server on SIGTERM.
  exec 4< <("$source_root/scripts/with-xvfb.sh")
  xvfb_pid=$!
  trap 'kill "$xvfb_pid"' EXIT
  read -r -t 60 -u 4 DISPLAY || fail "Xvfb did not start"
  export DISPLAY
}

# install_tools: installs the build into $scratch/prefix, whose path goes into prefix, for consumer
# projects whose steps run Vernick.
install_tools() {
  prefix=$scratch/prefix
  cmake --install "$build_dir" --prefix "$prefix" >/dev/null
  give_vernick_a_display_if_needed "$prefix/bin/Vernick"
}

# build BUILD WHAT: builds, its output in BUILD.log; never waits for long.
build() {
  timeout 300 cmake --build "$1" -j "$VT_JOBS" >"$1.log" 2>&1 || { cat "$1.log"; fail "$2: build"; }
}

# configure_consumer SOURCE BUILD GENERATOR PREFIX [OPTION...]: a CMake project that finds the tools
# in PREFIX.
configure_consumer() {
  cmake -S "$1" -B "$2" -G "$3" -DCMAKE_PREFIX_PATH="$4" -DCMAKE_CXX_COMPILER="$cxx" "${@:5}" >/dev/null ||
    fail "configuring $1 with $3 against $4 ${*:5}"
}
