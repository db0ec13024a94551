# Byte-exact editing of the committed files' build numbers, for VersionToolsStep.cmake: the files
# are handled as their bytes, in hex with a blank after each ("62 75 "), since a file read as text
# loses the CR of each CR LF (on Windows) and a CMake list splits at ";": a rewrite changes the
# build number's digits and nothing else. FORMAT (conf or xml) is set before this file is included.
# Where each format keeps its build number: Buildmark's "buildNumber = 41" line, Vernick's
# "<build>41</build>" element (whose name "<build>" no other element starts with); the first one
# counts. The pattern ends in the number's digits.
# Failures go through fail(), which the step defines to let go of its lock first.
if(NOT COMMAND fail)
  function(fail text)
    message(FATAL_ERROR "${text}")
  endfunction()
endif()
set(blanks "((20|09) )*")
set(digits "(3[0-9] )*")
# Each raise stamps the build date as well: Buildmark's "buildDate = " line up to its end, Vernick's
# "<buildDate>" element up to the next "<".
if(FORMAT STREQUAL "conf")
  # Buildmark ends a line at an LF, a CR LF or a lone CR.
  set(line_start "(^(ef bb bf )?|0a |0d )${blanks}")
  set(number_pattern "${line_start}62 75 69 6c 64 4e 75 6d 62 65 72 ${blanks}3d ${blanks}${digits}")
  set(date_pattern "${line_start}62 75 69 6c 64 44 61 74 65 ${blanks}3d (([1-9a-f][0-9a-f]|0[0-9bcef]) )*")
else()
  set(number_pattern "3c 62 75 69 6c 64 3e ${blanks}${digits}")
  set(date_pattern "3c 62 75 69 6c 64 44 61 74 65 3e (([0-24-9a-f][0-9a-f]|3[0-9abd-f]) )*")
endif()

# The bytes of file, in hex.
function(read_bytes file out)
  file(READ "${file}" hex HEX)
  string(REGEX REPLACE "(..)" "\\1 " hex "${hex}")
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()

# The build number in bytes, as the tools read it: its digits, without leading zeros; 0 when there
# are none.
function(read_number bytes out)
  set(value 0)
  if(bytes MATCHES "${number_pattern}")
    string(REGEX MATCH "${digits}$" number "${CMAKE_MATCH_0}")
    string(REGEX REPLACE "3([0-9]) " "\\1" number "${number}")
    if(number MATCHES "^0*([0-9]+)$")
      set(value "${CMAKE_MATCH_1}")
    endif()
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Fails the step, before anything is written, when file (whose bytes are bytes) holds no build
# number that the tools can read (another encoding, a broken line): the tool would start again from
# 0, and the count would go back.
function(require_number file bytes)
  if(NOT bytes MATCHES "${number_pattern}" OR NOT CMAKE_MATCH_0 MATCHES "3[0-9] $")
    fail("${file} holds no build number that can be read; nothing was changed")
  endif()
endfunction()

# The build number of file, whose bytes are bytes; see require_number.
function(committed_number file bytes out)
  require_number("${file}" "${bytes}")
  read_number("${bytes}" number)
  set(${out} "${number}" PARENT_SCOPE)
endfunction()

# bytes with the digits of their build number replaced by number.
function(replace_number bytes number out)
  string(REGEX MATCH "${number_pattern}" found "${bytes}")
  string(FIND "${bytes}" "${found}" start)
  string(LENGTH "${found}" length)
  math(EXPR end "${start} + ${length}")
  string(REGEX MATCH "${digits}$" old "${found}")
  string(LENGTH "${old}" old_length)
  math(EXPR lead_length "${length} - ${old_length}")
  string(SUBSTRING "${found}" 0 ${lead_length} lead)
  string(HEX "${number}" number)
  string(REGEX REPLACE "(..)" "\\1 " number "${number}")
  string(SUBSTRING "${bytes}" 0 ${start} before)
  string(SUBSTRING "${bytes}" ${end} -1 after)
  set(${out} "${before}${lead}${number}${after}" PARENT_SCOPE)
endfunction()

# Replaces file with bytes in one rename, so that no reader sees it half-written. An existing file keeps
# its mode: the temporary starts as its copy.
function(write_whole file bytes)
  write_temporary("${file}" "${bytes}" temporary)
  file(RENAME "${temporary}" "${file}")
endfunction()

# Writes bytes into the temporary of file, out, which renamed onto file replaces it as write_whole does.
function(write_temporary file bytes out)
  # A CMake string holds no NUL.
  if(bytes MATCHES "(^| )00 ")
    fail("${file} would hold a NUL byte, which cannot be written; nothing was changed")
  endif()
  string(REGEX MATCHALL "[0-9a-f][0-9a-f]" hex "${bytes}")
  set(codes)
  foreach(byte IN LISTS hex)
    math(EXPR code "0x${byte}")
    list(APPEND codes ${code})
  endforeach()
  set(content)
  if(codes)
    string(ASCII ${codes} content)
  endif()
  set(temporary "${file}.versiontools.tmp")
  file(REMOVE "${temporary}")
  if(EXISTS "${file}")
    configure_file("${file}" "${temporary}" COPYONLY)
  endif()
  file(WRITE "${temporary}" "${content}")
  set(${out} "${temporary}" PARENT_SCOPE)
endfunction()

# Whether the decimal numbers a and b (no leading zeros, any length) have a > b.
function(number_greater a b out)
  string(LENGTH "${a}" length_a)
  string(LENGTH "${b}" length_b)
  if(length_a GREATER length_b OR (length_a EQUAL length_b AND a STRGREATER b))
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The decimal number one below number (no leading zeros, any length), or -1 below 0: the number that a
# working copy holds before the tool raises it to number.
function(number_before number out)
  if(number STREQUAL "0")
    set(${out} -1 PARENT_SCOPE)
    return()
  endif()
  # Borrow through the trailing zeros: 1000 -> 0999 -> 999.
  string(REGEX MATCH "^(.*)([1-9])(0*)$" parts "${number}")
  math(EXPR digit "${CMAKE_MATCH_2} - 1")
  string(REPLACE 0 9 nines "${CMAKE_MATCH_3}")
  string(REGEX MATCH "[1-9][0-9]*$|0$" below "${CMAKE_MATCH_1}${digit}${nines}")
  set(${out} "${below}" PARENT_SCOPE)
endfunction()

# The bytes of file without the values that a raise changes, its build number and build date, in
# out: what the build depends on in a committed file that build trees count in.
function(masked_bytes file out)
  read_bytes("${file}" bytes)
  require_number("${file}" "${bytes}")
  replace_number("${bytes}" "" bytes)
  string(REGEX MATCH "${date_pattern}" date "${bytes}")
  if(NOT date STREQUAL "")
    string(REPLACE "${date}" "" bytes "${bytes}")
  endif()
  set(${out} "${bytes}" PARENT_SCOPE)
endfunction()
