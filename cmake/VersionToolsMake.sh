# The shell half of the version steps on a POSIX host. With make, where a target's compiles can only
# wait for whole targets, the step's target runs before them, so it learns a source's headers from
# the depfile that the source's last compile wrote, instead of running the preprocessor again.
#   scan STAMP TARGET SOURCE OBJECT CHANGED MERGED BASE FOLDER... -- FLAG_FILE...
#     Writes STAMP.d, a rule of TARGET (the stamp as the build names it) on SOURCE and the headers that
#     OBJECT (the depfile of SOURCE's compile, whose relative names are of BASE) lists, but those in a
#     FOLDER (the steps' own and the system's) and those gone, and on OBJECT itself, so that the next
#     build reads a new compile's list; without OBJECT, the files that STAMP.d named stand. A new
#     list removes MERGED, CMake's merge of the step's depfiles. Touches
#     STAMP, and CHANGED when STAMP was missing, when a FLAG_FILE or a file that STAMP.d named is newer
#     than STAMP or gone (unless OBJECT no longer names it), or when a file that only OBJECT names is
#     newer than OBJECT: the compile that wrote OBJECT saw that file as it was then. Without OBJECT,
#     STAMP.d names the compile's object (OBJECT less ".d") in its place, if there is one, which the
#     next compile writes with its list.
#   raise CHECKED CHANGED HEADER INPUT... -- COMMAND...
#     Runs COMMAND, the step's raise, when CHECKED or HEADER is missing, or CHANGED or an INPUT is
#     newer than CHECKED; then touches CHECKED. COMMAND may be run (below), which this shell runs.
#   run FORMAT NAME SEED WORK FOLDER HEADER PROGRAM ARGUMENT...
#     The raise of a build tree's own count (COUNTER TREE), without the start of a cmake: runs the
#     tool in FOLDER without a display (Vernick, FORMAT xml, silent and with its header), its output
#     kept unless it fails, and prints one line, NAME and the build number of FOLDER/HEADER. A
#     failure names SEED, the committed file. The working copy WORK must hold a build number that
#     can be read, as the step's cmake -P raise requires.
# With either generator:
#   kept DEPFILE TARGET
#     After the preprocessor failed on a scan's source (GCC then leaves DEPFILE, the scan's list from
#     its last run, as it was): rewrites DEPFILE as a rule of TARGET on the files of that list that
#     are still there, so that the headers the source included then still count, and a file that is
#     gone (a header renamed, its include left behind) does not run the scan again in every build.
set -e

# newer FILE...: whether a FILE is newer than $stamp, or gone; a FILE written "+name" is name, and
# counts when newer than $object.
newer() {
  for file in "$@"; do
    than=$stamp
    case $file in
    +*)
      file=${file#+}
      than=$object
      ;;
    esac
    if [ "$file" -nt "$than" ] || [ ! -e "$file" ]; then
      return 0
    fi
  done
  return 1
}

# The awk functions that read and write the names of a depfile's rule.
depfile_functions='
# The names of one line of a rule, unescaped, in list; their count.
function names(line, first, list, parts, n, i, count) {
  if (first) sub(/^[^:]*:/, "", line)
  sub(/\\$/, "", line)
  gsub(/\\ /, "\001", line)
  gsub(/\\#/, "#", line)
  gsub(/\$\$/, "$", line)
  n = split(line, parts, /[ \t]+/)
  for (i = 1; i <= n; i++) {
    if (parts[i] == "") continue
    gsub(/\001/, " ", parts[i])
    list[++count] = parts[i]
  }
  return count
}
function escaped(file) {
  gsub(/\$/, "$$", file)
  gsub(/[ #]/, "\\\\&", file)
  return file
}
# Whether the file can be read: one that is gone drops out of a list.
function readable(file, probe, status) {
  status = (getline probe <file)
  close(file)
  return status >= 0
}
'

scan() {
  stamp=$1 target=$2 source=$3 object=$4 changed=$5 merged=$6 base=$7
  shift 7
  folders=
  while [ "$1" != -- ]; do
    folders="$folders$1
"
    shift
  done
  shift
  # One left by a scan that was stopped may be out of date.
  [ ! -e "$stamp.d.new" ] || rm -f "$stamp.d.new"
  input=$object watched=$object
  if [ ! -f "$object" ]; then
    input=/dev/null
    # The object, which a compile writes with its list, tells make when the next list is there.
    [ ! -f "${object%.d}" ] || watched=${object%.d}
  fi
  # The files that STAMP.d names but OBJECT (and those that OBJECT's first rule no longer names), one
  # a line as named on the disk: what make last knew, which count when newer than STAMP; then, each
  # written "+name", the others of OBJECT's first rule (-MP adds empty ones), which its compile saw
  # as they were then. The list goes into STAMP.d.new when it differs from STAMP.d.
  # The names reach awk through the environment: -v would read their backslashes as escapes.
  files=$(base=$base folders=$folders source=$source object=$object compiled=${object%.d} \
    watched=$watched target=$target old=$stamp.d depfile=$stamp.d.new awk "$depfile_functions"'
    # The name without "." and ".." parts, as Clang names the system headers.
    function plain(file, parts, n, i, depth, kept, result) {
      n = split(file, parts, "/")
      for (i = 2; i <= n; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") { if (depth > 0) depth--; continue }
        kept[++depth] = parts[i]
      }
      for (i = 1; i <= depth; i++) result = result "/" kept[i]
      return result
    }
    function keep(file, f) {
      if (substr(file, 1, 1) != "/") file = base "/" file
      named[file] = 1
      listing = 1
      for (f = 1; f <= count; f++) if (index(plain(file), folder[f] "/") == 1) return
      if (!readable(file)) return
      entries[++listed] = file
      if (!(file in known)) print "+" file
    }
    BEGIN {
      base = ENVIRON["base"]; folders = ENVIRON["folders"]; source = ENVIRON["source"]
      object = ENVIRON["object"]; compiled = ENVIRON["compiled"]; watched = ENVIRON["watched"]
      target = ENVIRON["target"]; old = ENVIRON["old"]; depfile = ENVIRON["depfile"]
      count = split(folders, folder, "\n") - 1
      first = 1
      while ((getline line <old) > 0) {
        was = was line "\n"
        n = names(line, first, list)
        first = 0
        for (i = 1; i <= n; i++) {
          if (list[i] == object || list[i] == compiled || list[i] in known) continue
          known[list[i]] = 1
          knew[++known_count] = list[i]
        }
      }
    }
    done { next }
    {
      n = names($0, FNR == 1, list)
      for (i = 1; i <= n; i++) keep(list[i])
      if ($0 !~ /\\$/) done = 1
    }
    # Without a list from the compile, the one known stands; a fresh scan lists the source, and
    # the list that the compile is to write.
    END {
      # A file that a new compile list no longer names is no input of the object any more.
      for (i = 1; i <= known_count; i++) if (!listing || knew[i] in named) print knew[i]
      if (!listed) for (i = 1; i <= known_count; i++) keep(knew[i])
      if (!listed) keep(source)
      entries[++listed] = watched
      text = target ":"
      for (i = 1; i <= listed; i++) text = text " \\\n " escaped(entries[i])
      text = text "\n"
      if (text != was) printf "%s", text >depfile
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
  # CMake (before 4.0) adds a rewritten depfile's list to the one it merged before, so that the
  # step's make rules would grow with every build: a list is rewritten only when it changes, and
  # then CMake's merged lists go, which the next build merges afresh.
  if [ -e "$stamp.d.new" ]; then
    mv -f "$stamp.d.new" "$stamp.d"
    [ ! -e "$merged" ] || rm -f "$merged"
  fi
  # The change first: a scan stopped between the two counts it again, rather than never.
  if $real; then
    : >"$changed"
  fi
  : >"$stamp"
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

kept() {
  depfile=$1 target=$2
  input=$depfile
  [ -f "$input" ] || input=/dev/null
  target=$target depfile=$depfile.new awk "$depfile_functions"'
    BEGIN { target = ENVIRON["target"]; depfile = ENVIRON["depfile"] }
    done { next }
    {
      n = names($0, FNR == 1, list)
      for (i = 1; i <= n; i++) if (readable(list[i])) text = text " \\\n " escaped(list[i])
      if ($0 !~ /\\$/) done = 1
    }
    END { printf "%s:%s\n", target, text >depfile }' "$input"
  mv -f "$depfile.new" "$depfile"
}

# numbered FORMAT FILE: whether the first build number of FILE (Buildmark's "buildNumber = 41" line,
# Vernick's "<build>41</build>") starts with a digit: otherwise the tool would start again from 1, or
# read a sign, and the count would go back.
numbered() {
  first=true
  while IFS= read -r line || [ -n "$line" ]; do
    if [ "$1" = conf ]; then
      if $first; then
        line=${line#"$(printf '\357\273\277')"}
        first=false
      fi
      line=${line#"${line%%[![:blank:]]*}"}
      case $line in
      buildNumber*) ;;
      *) continue ;;
      esac
      line=${line#buildNumber}
      line=${line#"${line%%[![:blank:]]*}"}
      case $line in
      =*) line=${line#=} ;;
      *) continue ;;
      esac
    else
      case $line in
      *"<build>"*) line=${line#*"<build>"} ;;
      *) continue ;;
      esac
    fi
    line=${line#"${line%%[![:blank:]]*}"}
    case $line in
    [0-9]*) return 0 ;;
    *) return 1 ;;
    esac
  done <"$2"
  return 1
}

run() {
  format=$1 name=$2 seed=$3 work=$4 folder=$5 header=$6
  shift 6
  if ! numbered "$format" "$work"; then
    printf '%s\n' "$work holds no build number that can be read; nothing was changed" >&2
    exit 1
  fi
  if [ "$format" = xml ]; then
    set -- "$@" --silent --release
  fi
  # A build has no one to answer a dialog.
  status=0
  output=$(
    unset DISPLAY WAYLAND_DISPLAY
    cd "$folder" && exec "$@" 2>&1
  ) || status=$?
  if [ $status -ne 0 ]; then
    [ -z "$output" ] || printf '%s\n' "$output" >&2
    printf '%s\n' "$name was not made from $seed: $1 failed with status $status" >&2
    exit 1
  fi
  # The tool's own line: "#define BUILD_NUMBER 7" or "static constexpr size_t buildNumber = 7u;".
  number=
  while [ -z "$number" ] && IFS= read -r line; do
    case $line in
    "#define BUILD_NUMBER "* | "static constexpr size_t buildNumber = "*)
      number=${line##* }
      number=${number%%[!0-9]*}
      ;;
    esac
  done <"$folder/$header"
  if [ -z "$number" ]; then
    printf '%s\n' "$name was not made from $seed: $1 wrote no build number" >&2
    exit 1
  fi
  printf '%s\n' "$name: build $number"
}

action=$1
shift
case $action in
scan) scan "$@" ;;
raise) raise "$@" ;;
run) run "$@" ;;
kept) kept "$@" ;;
*)
  echo "VersionToolsMake.sh: no action $action" >&2
  exit 2
  ;;
esac
