# The make half of a version step on a POSIX host, where a target's compiles can only wait for whole
# targets: the step's target runs before them, so it learns a source's headers from the depfile that
# the source's last compile wrote, instead of running the preprocessor again.
#   scan STAMP TARGET SOURCE OBJECT CHANGED BASE FOLDER... -- FLAG_FILE...
#     Writes STAMP.d, a rule of TARGET (the stamp as the build names it) on SOURCE and the headers that
#     OBJECT (the depfile of SOURCE's compile, whose relative names are of BASE) lists, but those in a
#     FOLDER (the steps' own and the system's), and on OBJECT itself, so that the next build reads a
#     new compile's list. Touches STAMP, and CHANGED when STAMP was missing or one of the files, or a
#     FLAG_FILE, is newer than it or gone: a scan that only reads a new list counts nothing.
#   raise CHECKED CHANGED HEADER INPUT... -- COMMAND...
#     Runs COMMAND, the step's raise, when CHECKED or HEADER is missing, or CHANGED or an INPUT is
#     newer than CHECKED; then touches CHECKED.
set -e

# newer FILE...: whether a FILE is newer than $stamp, or gone.
newer() {
  for file in "$@"; do
    if [ "$file" -nt "$stamp" ] || [ ! -e "$file" ]; then
      return 0
    fi
  done
  return 1
}

scan() {
  stamp=$1 target=$2 source=$3 object=$4 changed=$5 base=$6
  shift 6
  folders=
  while [ "$1" != -- ]; do
    folders="$folders$1
"
    shift
  done
  shift
  # One file a line, as named on the disk, and STAMP.d.new. A depfile escapes blanks, "#" and "$".
  input=$object
  [ -f "$object" ] || input=/dev/null
  files=$(awk -v base="$base" -v folders="$folders" -v source="$source" -v object="$object" \
    -v target="$target" -v depfile="$stamp.d.new" '
    function escaped(file) {
      gsub(/\$/, "$$", file)
      gsub(/[ #]/, "\\\\&", file)
      return file
    }
    function keep(file) {
      print file
      printf " %s \\\n", escaped(file) >depfile
    }
    BEGIN {
      count = split(folders, folder, "\n") - 1
      printf "%s: \\\n", target >depfile
    }
    {
      line = $0
      if (FNR == 1) sub(/^[^:]*:/, "", line)
      sub(/\\$/, "", line)
      gsub(/\\ /, "\001", line)
      gsub(/\\#/, "#", line)
      gsub(/\$\$/, "$", line)
      n = split(line, parts, /[ \t]+/)
      for (i = 1; i <= n; i++) {
        file = parts[i]
        if (file == "") continue
        gsub(/\001/, " ", file)
        if (substr(file, 1, 1) != "/") file = base "/" file
        kept = 1
        for (f = 1; f <= count; f++) if (index(file, folder[f] "/") == 1) kept = 0
        if (kept) keep(file)
      }
    }
    END {
      if (NR == 0) keep(source)
      printf " %s\n", escaped(object) >depfile
    }' "$input")
  real=false
  if [ ! -e "$stamp" ] || newer "$@"; then
    real=true
  else
    # Split at line ends only, and expand no pattern: names may hold blanks and "*".
    old_ifs=$IFS
    IFS='
'
    set -f
    if newer $files; then
      real=true
    fi
    set +f
    IFS=$old_ifs
  fi
  mv -f "$stamp.d.new" "$stamp.d"
  : >"$stamp"
  if $real; then
    : >"$changed"
  fi
}

raise() {
  stamp=$1 changed=$2 header=$3
  shift 3
  run=false
  if [ ! -e "$stamp" ] || [ ! -e "$header" ] || [ "$changed" -nt "$stamp" ]; then
    run=true
  fi
  while [ "$1" != -- ]; do
    if [ "$1" -nt "$stamp" ]; then
      run=true
    fi
    shift
  done
  shift
  if $run; then
    "$@"
  fi
  : >"$stamp"
}

action=$1
shift
case $action in
scan) scan "$@" ;;
raise) raise "$@" ;;
*)
  echo "VersionToolsMake.sh: no action $action" >&2
  exit 2
  ;;
esac
