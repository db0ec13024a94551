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

include("${CMAKE_CURRENT_LIST_DIR}/VersionToolsBytes.cmake")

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
