# The build-time half of the version-header functions, one action a run:
#   take: brings the working copy WORK up to date with the committed file SEED when SEED differs from
#         TAKEN, its copy as last taken: WORK gets SEED's bytes, and keeps the larger of the two build
#         numbers, so that the count never goes back. Touches STAMP. The tool, run as run runs it,
#         checks the bytes first in a scratch folder (see require_read_as).
#         cmake -DACTION=take -DFORMAT=<conf|xml> -DSEED= -DWORK= -DTAKEN= -DSTAMP= -DTOOL= -DFOLDER=
#               -DHEADER= -DNAME= -P VersionToolsStep.cmake
#   run:  runs the tool (TOOL: program and arguments) in FOLDER without a display, its output kept
#         unless it fails, and prints one line: NAME and the build number that WORK holds afterwards.
#         With NUMBER, the header carries that build number: WORK is first SEED, the committed file,
#         with the number below it, which the tool raises by one.
#         cmake -DACTION=run -DFORMAT= -DTOOL= -DFOLDER= -DHEADER= -DWORK= -DNAME= -DSEED= [-DNUMBER=]
#               [-DMASKED= -DSTAMP= [-DCOUNTER=SOURCE]] [-DFRESH= -DRAISED= -DWAITED=]
#               -P VersionToolsStep.cmake
#         With COUNTER=SOURCE, the raise is counted in SEED (see count). With MASKED (COUNTER SOURCE),
#         it then watches SEED as this tree's own (see watch), and touches FOLDER/HEADER after it.
#         With FRESH, a header that the first action has just made stands (FRESH is removed
#         instead); RAISED is touched, and WAITED made when it is missing (it never changes after).
#   first: when FOLDER/HEADER is missing, runs as run does (after the take, which the build orders
#         first), and touches FRESH; touches MADE.
#   watch: touches STAMP when SEED has changed in more than its build number since MASKED was written.
#         cmake -DACTION=watch -DFORMAT= -DSEED= -DMASKED= -DSTAMP= -P VersionToolsStep.cmake
#   save: writes WORK's build number into SEED, whose other bytes stay, and its bytes into TAKEN, and
#         gives SEED the time of STAMP, so that the next build has nothing to do. The tool checks the
#         new bytes first in FOLDER (see require_read_as).
#         cmake -DACTION=save -DFORMAT= -DSEED= -DWORK= -DTAKEN= -DSTAMP= -DTOOL= -DFOLDER= -DHEADER=
#               -P VersionToolsStep.cmake
cmake_minimum_required(VERSION 3.20)

# The step's failures. A build that holds the lock of a committed counter removes the lock's file first,
# so that none is left beside the committed file, and a check's scratch folder or a temporary goes too.
function(fail text)
  get_property(held GLOBAL PROPERTY VERSIONTOOLS_HELD)
  if(held)
    file(REMOVE "${held}")
  endif()
  get_property(scratch GLOBAL PROPERTY VERSIONTOOLS_SCRATCH)
  if(scratch)
    file(REMOVE_RECURSE "${scratch}")
  endif()
  message(FATAL_ERROR "${text}")
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/VersionToolsBytes.cmake")

# The working copy WORK takes bytes, the committed file's, and keeps the larger of the two build numbers,
# once the tool reads a number from the first build number's place in them (see require_read_as): the
# numbers that are compared and written are the first of their kind, which the tool may not read, and
# the count would go back. A TAKE may copy the file itself; a COUNT writes the bytes it read, which a
# run by hand may have replaced since, and which the count compares with the file before it writes.
function(take_bytes file bytes use)
  committed_number("${file}" "${bytes}" number)
  require_read_as("${file}" "${bytes}" "${NAME} was not made from ${SEED}")
  set(ahead FALSE)
  if(EXISTS "${WORK}")
    read_bytes("${WORK}" work_content)
    read_number("${work_content}" reached)
    number_greater("${reached}" "${number}" ahead)
    if(ahead)
      replace_number("${bytes}" "${reached}" bytes)
    endif()
  endif()
  if(ahead OR use STREQUAL "COUNT")
    write_whole("${WORK}" "${bytes}")
  else()
    # The committed file's bytes as they are: a copy, which costs no conversion.
    configure_file("${file}" "${WORK}" COPYONLY NO_SOURCE_PERMISSIONS)
  endif()
endfunction()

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
  take_bytes("${SEED}" "${content}" TAKE)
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

# Prints text and a line end in one write: message() writes them apart, and the steps of one build run
# at once, so that under make their lines could run into each other. printf costs a process of about
# 2 ms; message() serves where there is none (a Windows host).
function(print_line text)
  execute_process(COMMAND printf "%s\\n" "${text}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message("${text}")
  endif()
endfunction()

# Runs the tool in folder on the working copy work (WORK, or a copy of it) without a display: a build has
# no one to answer a dialog. Vernick's switches are given here, not on the step's command line, which the
# build shows when the step fails: the tool's own reason is what matters then, and failure the start of
# the step's line.
function(run_tool folder work failure)
  set(command)
  foreach(argument ${TOOL})
    if("${argument}" STREQUAL "${WORK}")
      set(argument "${work}")
    endif()
    list(APPEND command "${argument}")
  endforeach()
  if(FORMAT STREQUAL "xml")
    list(APPEND command --silent --release)
  endif()
  unset(ENV{DISPLAY})
  unset(ENV{WAYLAND_DISPLAY})
  execute_process(COMMAND ${command} WORKING_DIRECTORY "${folder}"
                  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(GET TOOL 0 program)
    string(STRIP "${output}" output)
    message("${output}")
    fail("${failure}: ${program} failed with status ${status}")
  endif()
endfunction()

# Fails, naming file, unless the header that the tool made in folder carries number: the step reads and
# writes the first build number of its kind, which is not always the one the tool reads (one in a
# comment, in CDATA or in another section can come first). The header's number line has the tool's own
# form.
function(require_header_number file folder number text)
  file(READ "${folder}/${HEADER}" header)
  if(FORMAT STREQUAL "conf")
    set(line "\n#define BUILD_NUMBER +([0-9]+)")
    set(reason "the first buildNumber line in it is not the one of [buildInformation] that Buildmark reads")
  else()
    set(line "\nstatic constexpr size_t buildNumber = ([0-9]+)")
    string(CONCAT reason "the first <build> element in it is not the one Vernick reads (one in a comment or "
                         "another element comes first)")
  endif()
  if(NOT header MATCHES "${line}" OR NOT CMAKE_MATCH_1 STREQUAL number)
    fail("${file}: ${reason}${text}")
  endif()
endfunction()

# Fails unless the tool reads the number in the place of the first build number of bytes, file's own
# bytes or those it is to be given: the tool raises a copy, which holds 1 there, in a scratch folder, and
# its header must carry 2. Not the file's own number: a look-alike may hold the same, a record the tool
# makes afresh holds 1, and a number at the tool's limit cannot be raised. A failure of the tool starts
# its line with failure.
function(require_read_as file bytes failure)
  # One folder a step: the steps of one folder run at once.
  get_filename_component(name "${WORK}" NAME)
  set(check "${FOLDER}/committed/${name}.check")
  file(REMOVE_RECURSE "${check}")
  set_property(GLOBAL PROPERTY VERSIONTOOLS_SCRATCH "${check}")
  get_filename_component(header_folder "${check}/${HEADER}" DIRECTORY)
  file(MAKE_DIRECTORY "${check}" "${header_folder}")
  replace_number("${bytes}" 1 probe)
  write_whole("${check}/${name}" "${probe}")
  run_tool("${check}" "${check}/${name}" "${failure}")
  require_header_number("${file}" "${check}" 2 "; the build number cannot be changed alone; nothing was changed")
  file(REMOVE_RECURSE "${check}")
  set_property(GLOBAL PROPERTY VERSIONTOOLS_SCRATCH "")
endfunction()

# run with NUMBER: the tool raises a copy of SEED that holds the number below NUMBER; the tree's own
# working copy is kept aside meanwhile, so that the tree counts on from its own number afterwards.
function(run_numbered)
  read_bytes("${SEED}" content)
  require_number("${SEED}" "${content}")
  number_before("${NUMBER}" before)
  replace_number("${content}" "${before}" content)
  get_filename_component(name "${WORK}" NAME)
  set(kept "${FOLDER}/committed/${name}.counted")
  # A copy kept by a run that did not end is the tree's own.
  if(EXISTS "${WORK}" AND NOT EXISTS "${kept}")
    file(RENAME "${WORK}" "${kept}")
  endif()
  write_whole("${WORK}" "${content}")
  run_tool("${FOLDER}" "${WORK}" "${NAME} was not made from ${SEED}")
  read_bytes("${WORK}" content)
  read_number("${content}" number)
  if(EXISTS "${kept}")
    file(RENAME "${kept}" "${WORK}")
  else()
    file(REMOVE "${WORK}")
  endif()
  set(number "${number}" PARENT_SCOPE)
endfunction()

# COUNTER SOURCE: the build trees of one source tree count in its committed file in turn. CMake's
# file(LOCK) empties the file it locks, so a build cannot lock the committed file as the tools do: it
# holds the lock of a file beside it, which is there only while a build holds it, and waits while another
# process (a tool run by hand) locks the committed file itself, as /proc/locks shows.
string(TIMESTAMP started "%s")
set(patience 60)

# Waits a moment before the next look, or fails with text once the step has waited patience seconds.
function(wait_or_fail text)
  string(TIMESTAMP now "%s")
  math(EXPR waited "${now} - ${started}")
  if(waited GREATER_EQUAL patience)
    fail("${text}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 0.05)
endfunction()

# Whether this process's lock is on the file that lock names now: a holder removes it before it lets go,
# and a build that opened it before then has locked a file that is gone ("(deleted)" in /proc).
function(holds_named lock out)
  set(${out} TRUE PARENT_SCOPE)
  if(NOT IS_DIRECTORY /proc/self/fd)
    return()
  endif()
  file(GLOB descriptors /proc/self/fd/*)
  foreach(descriptor IN LISTS descriptors)
    if(IS_SYMLINK "${descriptor}")
      file(READ_SYMLINK "${descriptor}" opened)
      if(opened STREQUAL lock)
        return()
      endif()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Takes the lock of the counter file, polled afresh, so that a lock file made anew is the one locked.
function(lock_counter file lock)
  while(TRUE)
    file(LOCK "${lock}" GUARD PROCESS TIMEOUT 0 RESULT_VARIABLE result)
    if(result STREQUAL "0")
      holds_named("${lock}" named)
      if(named)
        set_property(GLOBAL PROPERTY VERSIONTOOLS_HELD "${lock}")
        return()
      endif()
      # Its release makes the file anew, which the next try locks.
      file(LOCK "${lock}" RELEASE)
    elseif(result MATCHES "No such file or directory")
      # Removed by the build that held it, between CMake's making it and opening it: the next try
      # makes it anew.
      continue()
    elseif(NOT result STREQUAL "Timeout reached")
      fail("${file} cannot be counted in: ${lock} cannot be locked: ${result}")
    endif()
    wait_or_fail("${file}: another build has held ${lock} for ${patience} seconds; nothing was changed")
  endwhile()
endfunction()

# Waits while another process locks file: a tool run by hand locks the committed file for its whole run.
function(wait_for_others file)
  if(NOT EXISTS /proc/locks)
    return()
  endif()
  while(TRUE)
    execute_process(COMMAND stat -L -c "%d %i" "${file}" OUTPUT_VARIABLE id RESULT_VARIABLE status
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT status EQUAL 0)
      return()
    endif()
    string(REPLACE " " ";" id "${id}")
    list(GET id 0 device)
    list(GET id 1 inode)
    # /proc/locks names a file major:minor:inode, the device's numbers in hex of two digits at least.
    math(EXPR major "((${device} >> 8) & 0xfff) | ((${device} >> 32) & ~0xfff)" OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR minor "(${device} & 0xff) | ((${device} >> 12) & ~0xff)" OUTPUT_FORMAT HEXADECIMAL)
    string(REGEX REPLACE "^0x(.)$" "0\\1" major "${major}")
    string(REGEX REPLACE "^0x(.)$" "0\\1" minor "${minor}")
    string(REGEX REPLACE "^0x" "" major "${major}")
    string(REGEX REPLACE "^0x" "" minor "${minor}")
    file(READ /proc/locks locks)
    string(FIND "${locks}" " ${major}:${minor}:${inode} " found)
    if(found EQUAL -1)
      return()
    endif()
    string(CONCAT text "${file} has been locked by another process for ${patience} seconds (a tool run by "
                       "hand?); nothing was changed")
    wait_or_fail("${text}")
  endwhile()
endfunction()

# A committed counter that this user may not write fails before the tool runs: a rename would replace it
# all the same.
function(require_writable file)
  get_filename_component(folder "${file}" DIRECTORY)
  execute_process(COMMAND test -w "${file}" -a -w "${folder}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    fail("${file} cannot be written by this user, or its folder cannot; nothing was changed")
  endif()
endfunction()

# raise with COUNTER SOURCE, under the counter's lock: the working copy takes the committed file's bytes
# with the larger of the two build numbers, the tool raises it, and the committed file takes the raised
# number, its digits and nothing else, in one rename: the last act under the lock, so that the next build
# reads the finished file. A committed link is written through to its target.
function(count)
  get_filename_component(file "${SEED}" REALPATH)
  require_writable("${file}")
  get_filename_component(folder "${file}" DIRECTORY)
  get_filename_component(name "${file}" NAME)
  lock_counter("${file}" "${folder}/.${name}.versiontools.lock")
  get_property(lock GLOBAL PROPERTY VERSIONTOOLS_HELD)
  while(TRUE)
    wait_for_others("${file}")
    read_bytes("${file}" content)
    # Checked before the tool raises the working copy: a file that fails leaves it as it was.
    take_bytes("${file}" "${content}" COUNT)
    run_tool("${FOLDER}" "${WORK}" "${NAME} was not made from ${SEED}")
    read_bytes("${WORK}" raised)
    read_number("${raised}" number)
    replace_number("${content}" "${number}" counted)
    # Written before the last look, which the rename follows at once: a run by hand that locks the file
    # after the look finds it replaced before it can replace it in turn.
    write_temporary("${file}" "${counted}" temporary)
    set_property(GLOBAL PROPERTY VERSIONTOOLS_SCRATCH "${temporary}")
    # A run by hand that changed the file meanwhile: the count goes on from its number.
    wait_for_others("${file}")
    read_bytes("${file}" now)
    if(now STREQUAL content)
      break()
    endif()
    file(REMOVE "${temporary}")
    set_property(GLOBAL PROPERTY VERSIONTOOLS_SCRATCH "")
  endwhile()
  file(RENAME "${temporary}" "${file}")
  set_property(GLOBAL PROPERTY VERSIONTOOLS_SCRATCH "")
  # Removed while held; the lock goes with the process (file(LOCK RELEASE) would make the file anew).
  file(REMOVE "${lock}")
  set_property(GLOBAL PROPERTY VERSIONTOOLS_HELD "")
  set(number "${number}" PARENT_SCOPE)
endfunction()

# run: raises the number, makes the header and prints its one line.
function(raise)
  if(DEFINED NUMBER)
    run_numbered()
  elseif(COUNTER STREQUAL "SOURCE")
    count()
  else()
    # On a Windows host, with COUNTER SOURCE, WORK is the committed file (or a link to it), which the tool
    # rewrites itself.
    get_filename_component(file "${WORK}" REALPATH)
    read_bytes("${file}" content)
    require_number("${file}" "${content}")
    run_tool("${FOLDER}" "${WORK}" "${NAME} was not made from ${SEED}")
    read_bytes("${WORK}" content)
    read_number("${content}" number)
  endif()
  # The number that the line shows and the count goes on from is the header's.
  set(expected "${number}")
  if(DEFINED NUMBER)
    set(expected "${NUMBER}")
  endif()
  require_header_number("${SEED}" "${FOLDER}" "${expected}" "")
  if(DEFINED MASKED)
    # The raise is this tree's own: it is not a change to build again for.
    watch(TRUE)
    file(TOUCH "${FOLDER}/${HEADER}")
  endif()
  print_line("${NAME}: build ${number}")
endfunction()

if(ACTION STREQUAL "take")
  take()
elseif(ACTION STREQUAL "watch")
  watch(FALSE)
elseif(ACTION STREQUAL "first")
  # Ninja's compiles wait for this only until Ninja knows which of them include the header.
  if(NOT EXISTS "${FOLDER}/${HEADER}")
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
  if(DEFINED WAITED AND NOT EXISTS "${WAITED}")
    file(TOUCH "${WAITED}")
  endif()
elseif(ACTION STREQUAL "save")
  read_bytes("${WORK}" content)
  read_number("${content}" number)
  read_bytes("${SEED}" content)
  committed_number("${SEED}" "${content}" committed)
  if(NOT number STREQUAL committed)
    replace_number("${content}" "${number}" content)
    require_read_as("${SEED}" "${content}" "${SEED} was left as it is: with build number ${number}")
    # A committed link is written through to its target.
    get_filename_component(file "${SEED}" REALPATH)
    write_whole("${file}" "${content}")
    # The working copy holds these bytes already, so the save is not a change to build for: the
    # committed file keeps the time at which the working copy last took it (where touch can set it).
    configure_file("${SEED}" "${TAKEN}" COPYONLY NO_SOURCE_PERMISSIONS)
    if(EXISTS "${STAMP}" AND NOT CMAKE_HOST_WIN32)
      execute_process(COMMAND touch -r "${STAMP}" "${SEED}")
    endif()
  endif()
  print_line("${SEED}: build ${number}")
endif()
