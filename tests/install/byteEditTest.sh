#!/usr/bin/env bash
# The version step's byte-exact editing: the build number read from a committed file as the tools
# read it, and a new number written in place of its digits with every other byte kept.
#   byteEditTest.sh SCRATCH SOURCE_ROOT BUILD_DIR CONFIG CXX
source "$(dirname "$0")/common.sh"

# NAME|FORMAT|FILE (printf)|NUMBER WRITTEN|NUMBER READ|FILE AFTERWARDS (printf)
second='\n[b]\nbuildNumber = 9\n' bom='\xef\xbb\xbf' date='<buildDate>5</buildDate>'
declaration='<?xml version="1.0"?>\r\n<a>\xc3\xa9</a>'
cases=(
  "plain|conf|[buildInformation]\nbuildNumber = 41\n|42|41|[buildInformation]\nbuildNumber = 42\n"
  "BOM and CR LF|conf|${bom}buildNumber = 41\r\nbuildDate = x\r\n|1000|41|${bom}buildNumber = 1000\r\nbuildDate = x\r\n"
  "no blanks, tabs, a comment with ; and [ ]|conf|; a;b [c]\n\tbuildNumber\t=7\n|8|7|; a;b [c]\n\tbuildNumber\t=8\n"
  "leading zeros|conf|buildNumber = 0099\n|100|99|buildNumber = 100\n"
  "the first of two sections|conf|[a]\nbuildNumber = 3\n[b]\nbuildNumber = 9\n|4|3|[a]\nbuildNumber = 4$second"
  "a key that only starts alike|conf|buildNumberOld = 5\nbuildNumber = 6\n|7|6|buildNumberOld = 5\nbuildNumber = 7\n"
  "XML declaration, CR LF, non-ASCII|xml|$declaration<build>41</build>\r\n|42|41|$declaration<build>42</build>\r\n"
  "a longer element name first|xml|$date<build> 12</build>|13|12|$date<build> 13</build>"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name format before number read after <<<"$case"
  file=$scratch/${name//[^a-zA-Z]/-}.$format
  printf "$before" >"$file"
  printf "$after" >"$file.expected"
  printed=$(cmake -DFORMAT="$format" -DFILE="$file" -DNUMBER="$number" -DPACKAGE="$source_root/cmake" \
    -P "$source_root/tests/install/byteEdit.cmake" 2>&1) || fail "$name: $printed"
  expect_equal "$name: number read" "$read" "$printed"
  cmp "$file.expected" "$file" || fail "$name: other bytes changed"
done

# A file without a number that can be read, or with a NUL byte, is left as it is.
refused=(
  "no number|conf|buildNumber = x\n|holds no build number that can be read"
  "UTF-16|xml|\xff\xfe<\x00b\x00u\x00i\x00l\x00d\x00>\x004\x00<\x00|holds no build number that can be read"
  "a NUL byte|conf|buildNumber = 4\n\x00\n|would hold a NUL byte"
)
for case in "${refused[@]}"; do
  IFS='|' read -r name format before message <<<"$case"
  file=$scratch/refused-${name//[^a-zA-Z0-9]/-}.$format
  printf "$before" >"$file"
  cp "$file" "$file.before"
  if printed=$(cmake -DFORMAT="$format" -DFILE="$file" -DNUMBER=5 -DPACKAGE="$source_root/cmake" \
    -P "$source_root/tests/install/byteEdit.cmake" 2>&1); then
    fail "$name: written"
  fi
  [[ $(tr -s ' \n' ' ' <<<"$printed") == *"$message"* ]] || fail "$name: $printed"
  cmp "$file.before" "$file" || fail "$name: the file was changed"
  expect_equal "$name: files left" "$(basename "$file")
$(basename "$file").before" "$(cd "$scratch" && ls "$(basename "$file")"*)"
done
echo "byte editing: OK"
