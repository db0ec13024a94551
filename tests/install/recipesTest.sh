#!/usr/bin/env bash
# The README's first CMake use and the CI recipes of docs/cmake.md, taken from them as they stand and
# run with the installed tools on examples/hello's files. The first use counts once per build that
# recompiles. A CI run's number and the commit count reach both headers and leave the committed
# files alone; the committed counter builds, commits both raised files, digits only in the message
# whatever the files' line ends, and pushes, and the next job counts on from there. The plain make
# rules count once per build that recompiles, on LF and CR LF files.
#   recipesTest.sh SCRATCH SOURCE_ROOT BUILD_DIR CONFIG CXX
source "$(dirname "$0")/common.sh"

install_tools
hello=$source_root/examples/hello

# What a CI machine gives a job: the tools found through the prefix, a Git identity, nothing of
# this machine's own Git or CMake settings.
export CMAKE_PREFIX_PATH=$prefix CXX=$cxx HOME=$scratch/home GIT_CONFIG_NOSYSTEM=1
export GIT_AUTHOR_NAME=CI GIT_AUTHOR_EMAIL=ci@example.com GIT_COMMITTER_NAME=CI GIT_COMMITTER_EMAIL=ci@example.com
unset CMAKE_GENERATOR VERSIONTOOLS_BUILD_NUMBER
mkdir -p "$HOME"

# recipe DOCUMENT HEADING LANGUAGE: the first LANGUAGE block under the heading line HEADING.
recipe() {
  local text
  text=$(awk -v heading="$2" -v fence='```'"$3" '
    $0 == heading { found = 1; next }
    !found { next }
    inside { if ($0 == "```") exit; print; next }
    $0 == fence { inside = 1; next }
    /^```/ { other = !other; next }
    !other && /^#/ { exit }' "$source_root/$1")
  [[ -n $text ]] || fail "$1 has no $3 block under \"$2\""
  printf '%s\n' "$text"
}

# run_job FOLDER WHAT SCRIPT [VARIABLE=VALUE...]: the script in FOLDER as a CI job runs it.
run_job() {
  (cd "$1" && env "${@:4}" bash -e -c "$3") >"$1.log" 2>&1 || { cat "$1.log"; fail "$2: the job failed"; }
}

# printed FOLDER: the versions that the project's program prints, from appVersion.h then version.h.
printed() {
  "$1/build/hello" | sed -n 's/^From .*: *Hello \([^(]*\) (.*/\1/p' | tr '\n' '|'
}

# message ORIGIN: the message of the last commit on main, a CR shown as \r.
message() {
  git -C "$1" log -1 --format=%B main | sed 's/\r/\\r/g'
}

# commit_all FOLDER MESSAGE
commit_all() {
  git -C "$1" add -A && git -C "$1" commit -q -m "$2"
}

# The first use: a build raises both numbers once, a build with nothing to do raises nothing, a
# changed source raises them again.
project=$scratch/first-use
mkdir -p "$project"
cp "$hello"/{appVersion.conf,version.xml,hello.cpp} "$project/"
{
  printf 'cmake_minimum_required(VERSION 3.22)\nproject(Hello LANGUAGES CXX)\n'
  recipe README.md "## A first CMake use" cmake
} >"$project/CMakeLists.txt"
for build in "first build|42" "build with nothing to do|42" "build after a change|43"; do
  IFS='|' read -r name number <<<"$build"
  [[ $name != *change* ]] || echo "// changed" >>"$project/hello.cpp"
  run_job "$project" "first use, $name" "cmake -S . -B build && cmake --build build"
  expect_equal "first use, $name" "1.3.2.0 build $number|1.3.2 b$number|" "$(printed "$project")"
done

# A CI run's number, and the commit count, each in both headers; the committed files stay as they are.
git init -q -b main "$scratch/repo"
cp "$hello"/{CMakeLists.txt,appVersion.conf,version.xml,hello.cpp} "$scratch/repo/"
commit_all "$scratch/repo" "First"
echo "// second" >>"$scratch/repo/hello.cpp"
commit_all "$scratch/repo" "Second"
echo "// third" >>"$scratch/repo/hello.cpp"
commit_all "$scratch/repo" "Third"
numbered=(
  "The CI's own counter|GITHUB_RUN_NUMBER=7712|7712"
  "The commit count||3"
)
for case in "${numbered[@]}"; do
  IFS='|' read -r heading variable number <<<"$case"
  job=$scratch/number-${number}
  git clone -q "$scratch/repo" "$job"
  run_job "$job" "$heading" "$(recipe docs/cmake.md "### $heading" sh)" ${variable:+"$variable"}
  expect_equal "$heading: the headers" "1.3.2.0 build $number|1.3.2 b$number|" "$(printed "$job")"
  expect_equal "$heading: the committed files" "" "$(git -C "$job" status --porcelain --untracked-files=no)"
done

# The committed counter, on committed files with either line end. A clone per job, as CI makes it.
calls=$(recipe docs/cmake.md "### The committed counter" cmake)
job_script=$(recipe docs/cmake.md "### The committed counter" sh)
line_ends=("LF|cat" "CR LF|sed s/\$/\r/")
for case in "${line_ends[@]}"; do
  IFS='|' read -r name convert <<<"$case"
  origin=$scratch/counter-${name// /}/origin.git seed=$scratch/counter-${name// /}/seed
  git init -q --bare -b main "$origin"
  git clone -q "$origin" "$seed" 2>/dev/null
  cp "$hello/hello.cpp" "$seed/"
  $convert <"$hello/appVersion.conf" >"$seed/appVersion.conf"
  $convert <"$hello/version.xml" >"$seed/version.xml"
  sed '/_version_header(/d' "$hello/CMakeLists.txt" >"$seed/CMakeLists.txt"
  printf '%s\n' "$calls" >>"$seed/CMakeLists.txt"
  commit_all "$seed" "Project"
  git -C "$seed" push -q origin main

  for number in 42 43; do
    job=$scratch/counter-${name// /}/job-$number
    git clone -q "$origin" "$job"
    run_job "$job" "committed counter, $name, build $number" "$job_script"
    expect_equal "committed counter, $name: the headers of job $number" \
      "1.3.2.0 build $number|1.3.2 b$number|" "$(printed "$job")"
    expect_equal "committed counter, $name: the message of job $number" \
      "Build $number (version.xml: build $number) [skip ci]" "$(message "$origin")"
    expect_equal "committed counter, $name: the files of job $number's commit" "appVersion.conf version.xml" \
      "$(git -C "$origin" show --name-only --format= main | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')"
    expect_equal "committed counter, $name: job $number leaves nothing uncommitted" "" \
      "$(git -C "$job" status --porcelain --untracked-files=no)"
    expect_equal "committed counter, $name: the pushed numbers of job $number" "$number $number" \
      "$(git -C "$origin" show main:appVersion.conf | tr -d '\r' | sed -n 's/^buildNumber = //p') $(
        git -C "$origin" show main:version.xml | tr -d '\r' | sed -n 's#.*<build>\(.*\)</build>#\1#p')"
  done
done

# The job's lines after the build read CR LF files as they are, whatever line ends the tools
# write: files raised by hand, with CR LF line ends, give the same commit.
job=$scratch/crlf-read
git clone -q "$scratch/counter-CRLF/origin.git" "$job"
sed 's/^\(buildNumber = \)[0-9]*$/\157/; s/$/\r/' "$hello/appVersion.conf" >"$job/appVersion.conf"
sed 's#<build>[0-9]*</build>$#<build>57</build>#; s/$/\r/' "$hello/version.xml" >"$job/version.xml"
grep -q $'^buildNumber = 57\r$' "$job/appVersion.conf" || fail "CR LF reading: appVersion.conf was not made"
grep -q $'<build>57</build>\r$' "$job/version.xml" || fail "CR LF reading: version.xml was not made"
run_job "$job" "CR LF reading" "$(grep -v '^cmake ' <<<"$job_script")"
expect_equal "CR LF reading: the message" "Build 57 (version.xml: build 57) [skip ci]" \
  "$(message "$scratch/counter-CRLF/origin.git")"

# The plain make rules, on committed files with either line end: a build counts once from the
# committed number, a build with nothing to do counts nothing, a changed source counts again; the
# headers take the files' line ends and the committed files stay as they are.
makefile=$(recipe docs/cmake.md "## Plain make" make)
for case in "${line_ends[@]}"; do
  IFS='|' read -r name convert <<<"$case"
  project=$scratch/make-${name// /}
  mkdir -p "$project/committed"
  cp "$hello/hello.cpp" "$project/"
  $convert <"$hello/appVersion.conf" >"$project/appVersion.conf"
  $convert <"$hello/version.xml" >"$project/version.xml"
  cp "$project/appVersion.conf" "$project/version.xml" "$project/committed/"
  printf '%s\n' "$makefile" >"$project/Makefile"
  for build in "first build|42" "build with nothing to do|42" "build after a change|43"; do
    IFS='|' read -r what number <<<"$build"
    [[ $what != *change* ]] || echo "// changed" >>"$project/hello.cpp"
    run_job "$project" "plain make, $name, $what" "make" PATH="$prefix/bin:$PATH"
    expect_equal "plain make, $name, $what" "1.3.2.0 build $number|1.3.2 b$number|" "$(printed "$project")"
  done
  for file in appVersion.conf version.xml; do
    cmp -s "$project/committed/$file" "$project/$file" || fail "plain make, $name: $file was changed"
  done
  expect_equal "plain make, $name: the headers' line ends" "$([[ $name == LF ]] || echo "appVersion.h version.h")" \
    "$(cd "$project/build" && grep -l $'\r$' appVersion.h version.h | tr '\n' ' ' | sed 's/ $//')"
done

echo "documented recipes: OK"
