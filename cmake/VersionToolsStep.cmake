# The build-time half of the version-header functions, one action a run:
#   take: brings the working copy WORK up to date with the committed file SEED when SEED differs from
#         TAKEN, its copy as last taken: WORK gets SEED's bytes, and keeps the larger of the two build
#         numbers, so that the count never goes back. Touches STAMP.
#         cmake -DACTION=take -DFORMAT=<conf|xml> -DSEED= -DWORK= -DTAKEN= -DSTAMP= -P VersionToolsStep.cmake
#   run:  runs the tool (TOOL: program and arguments) in FOLDER without a display, its output kept
#         unless it fails, and prints one line: NAME and the build number that WORK holds afterwards.
#         With NUMBER, WORK is first SEED, the committed file, with that build number, which the tool
#         raises by one.
#         cmake -DACTION=run -DFORMAT= -DTOOL= -DFOLDER= -DHEADER= -DWORK= -DNAME= -DSEED= [-DNUMBER=]
#               [-DMASKED= -DSTAMP=] [-DFRESH= -DRAISED=] -P VersionToolsStep.cmake
#         With MASKED (COUNTER SOURCE), it then watches SEED as this tree's own (see watch), and
#         touches FOLDER/HEADER after it. With FRESH, a header that the first action has just made
#         stands (FRESH is removed instead); RAISED is touched.
#   first: when FOLDER/HEADER is missing, takes (with TAKEN) and runs as run does, and touches FRESH;
#         touches MADE.
#   watch: touches STAMP when SEED has changed in more than its build number since MASKED was written.
#         cmake -DACTION=watch -DFORMAT= -DSEED= -DMASKED= -DSTAMP= -P VersionToolsStep.cmake
#   save: writes WORK's build number into SEED, whose other bytes stay, and its bytes into TAKEN, and
#         gives SEED the time of STAMP, so that the next build has nothing to do.
#         cmake -DACTION=save -DFORMAT= -DSEED= -DWORK= -DTAKEN= -DSTAMP= -P VersionToolsStep.cmake
cmake_minimum_required(VERSION 3.20)

# The files are handled as their bytes, in hex with a blank after each ("62 75 "), since a file read
# as text loses the CR of each CR LF: a rewrite changes the build number's digits and nothing else.
# Where each format keeps its build number: Buildmark's "buildNumber = 41" line, Vernick's
# "<build>41</build>" element (whose name "<build>" no other element starts with); the first one
# counts. The pattern ends in the number's digits.
set(blanks "((20|09) )*")
set(digits "(3[0-9] )*")
# Each raise stamps the build date as well: Buildmark's "buildDate = " line up to its end, Vernick's
# "<buildDate>" element up to the next "<".
if(FORMAT STREQUAL "conf")
  set(line_start "(^(ef bb bf )?|0a )${blanks}")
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
    message(FATAL_ERROR "${file} holds no build number that can be read; nothing was changed")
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

# Replaces file with bytes in one rename, so that no reader sees it half-written.
function(write_whole file bytes)
  # A CMake string holds no NUL.
  if(bytes MATCHES "(^| )00 ")
    message(FATAL_ERROR "${SEED} holds a NUL byte, which cannot be written back; nothing was changed")
  endif()
  # A byte's character by its hex, made once.
  foreach(code RANGE 1 255)
    math(EXPR hex "${code}" OUTPUT_FORMAT HEXADECIMAL)
    string(REGEX REPLACE "^0x(.)$" "0x0\\1" hex "${hex}")
    string(SUBSTRING "${hex}" 2 2 hex)
    string(ASCII ${code} "character_${hex}")
  endforeach()
  string(REPLACE " " ";" codes "${bytes}")
  set(content)
  foreach(code IN LISTS codes)
    string(APPEND content "${character_${code}}")
  endforeach()
  set(temporary "${file}.${ACTION}.tmp")
  file(WRITE "${temporary}" "${content}")
  file(RENAME "${temporary}" "${file}")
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

# take: the working copy takes the committed file's bytes, unless it has them, and keeps the larger
# build number.
function(take)
  if(EXISTS "${WORK}" AND EXISTS "${TAKEN}")
    file(SHA256 "${SEED}" committed)
    file(SHA256 "${TAKEN}" taken)
    if(committed STREQUAL taken)
      file(TOUCH "${STAMP}")
      return()
    endif()
  endif()
  read_bytes("${SEED}" content)
  committed_number("${SEED}" "${content}" committed)
  if(EXISTS "${WORK}")
    read_bytes("${WORK}" work_content)
    read_number("${work_content}" reached)
    number_greater("${reached}" "${committed}" ahead)
    if(ahead)
      replace_number("${content}" "${reached}" content)
    endif()
  endif()
  write_whole("${WORK}" "${content}")
  configure_file("${SEED}" "${TAKEN}" COPYONLY NO_SOURCE_PERMISSIONS)
  file(TOUCH "${STAMP}")
endfunction()

# watch (COUNTER SOURCE): touches the stamp when the committed file has changed in more than its
# build number and date, which another build tree or a pull raises, or after this tree's own raise.
# (Ninja restats the stamp: a raise alone then costs one run of this; make runs it in each build
# until this tree's next raise.)
function(watch own_raise)
  masked_bytes("${SEED}" masked)
  if(NOT own_raise AND EXISTS "${MASKED}" AND EXISTS "${STAMP}")
    file(READ "${MASKED}" seen)
    if(seen STREQUAL masked)
      return()
    endif()
  endif()
  file(WRITE "${MASKED}" "${masked}")
  file(TOUCH "${STAMP}")
endfunction()

# Runs the tool in FOLDER without a display: a build has no one to answer a dialog. Vernick's
# switches are given here, not on the step's command line, which the build shows when the step
# fails: the tool's own reason is what matters then.
function(run_tool)
  set(command ${TOOL})
  if(FORMAT STREQUAL "xml")
    list(APPEND command --silent --release)
  endif()
  unset(ENV{DISPLAY})
  unset(ENV{WAYLAND_DISPLAY})
  execute_process(COMMAND ${command} WORKING_DIRECTORY "${FOLDER}"
                  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(GET TOOL 0 program)
    string(STRIP "${output}" output)
    message("${output}")
    message(FATAL_ERROR "${NAME} was not made from ${SEED}: ${program} failed with status ${status}")
  endif()
endfunction()

# run with NUMBER: the tool raises a copy of SEED that holds NUMBER; the tree's own working copy is
# kept aside meanwhile, so that the tree counts on from its own number afterwards.
function(run_numbered)
  read_bytes("${SEED}" content)
  require_number("${SEED}" "${content}")
  replace_number("${content}" "${NUMBER}" content)
  get_filename_component(name "${WORK}" NAME)
  set(kept "${FOLDER}/committed/${name}.counted")
  # A copy kept by a run that did not end is the tree's own.
  if(EXISTS "${WORK}" AND NOT EXISTS "${kept}")
    file(RENAME "${WORK}" "${kept}")
  endif()
  write_whole("${WORK}" "${content}")
  run_tool()
  read_bytes("${WORK}" content)
  read_number("${content}" number)
  if(EXISTS "${kept}")
    file(RENAME "${kept}" "${WORK}")
  else()
    file(REMOVE "${WORK}")
  endif()
  set(number "${number}" PARENT_SCOPE)
endfunction()

# run: raises the number, makes the header and prints its one line.
function(raise)
  if(DEFINED NUMBER)
    run_numbered()
  else()
    # With COUNTER SOURCE, WORK is the committed file (or a link to it), which the tool would rewrite.
    get_filename_component(file "${WORK}" REALPATH)
    read_bytes("${file}" content)
    require_number("${file}" "${content}")
    run_tool()
    read_bytes("${WORK}" content)
    read_number("${content}" number)
  endif()
  if(DEFINED MASKED)
    # The raise is this tree's own: it is not a change to build again for.
    watch(TRUE)
    file(TOUCH "${FOLDER}/${HEADER}")
  endif()
  # One line, without starting a process for it.
  message("${NAME}: build ${number}")
endfunction()

if(ACTION STREQUAL "take")
  take()
elseif(ACTION STREQUAL "watch")
  watch(FALSE)
elseif(ACTION STREQUAL "first")
  # Ninja's compiles wait for this only until Ninja knows which of them include the header.
  if(NOT EXISTS "${FOLDER}/${HEADER}")
    if(DEFINED TAKEN)
      take()
    endif()
    raise()
    file(TOUCH "${FRESH}")
  endif()
  file(TOUCH "${MADE}")
elseif(ACTION STREQUAL "run")
  # A header made by this build's first rule is this build's raise already.
  if(DEFINED FRESH AND EXISTS "${FRESH}")
    file(REMOVE "${FRESH}")
  else()
    raise()
  endif()
  if(DEFINED RAISED)
    file(TOUCH "${RAISED}")
  endif()
elseif(ACTION STREQUAL "save")
  read_bytes("${WORK}" content)
  read_number("${content}" number)
  read_bytes("${SEED}" content)
  committed_number("${SEED}" "${content}" committed)
  if(NOT number STREQUAL committed)
    replace_number("${content}" "${number}" content)
    write_whole("${SEED}" "${content}")
    # The working copy holds these bytes already, so the save is not a change to build for: the
    # committed file keeps the time at which the working copy last took it (where touch can set it).
    configure_file("${SEED}" "${TAKEN}" COPYONLY NO_SOURCE_PERMISSIONS)
    if(EXISTS "${STAMP}" AND NOT CMAKE_HOST_WIN32)
      execute_process(COMMAND touch -r "${STAMP}" "${SEED}")
    endif()
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${SEED}: build ${number}")
endif()
