# The build-time half of the version-header functions, one action a run:
#   take: brings the working copy WORK up to date with the committed file SEED when SEED differs from
#         TAKEN, its copy as last taken: WORK gets SEED's bytes, and keeps the larger of the two build
#         numbers, so that the count never goes back. Touches STAMP.
#         cmake -DACTION=take -DFORMAT=<conf|xml> -DSEED= -DWORK= -DTAKEN= -DSTAMP= -P VersionToolsStep.cmake
#   run:  runs the tool (TOOL: program and arguments) in FOLDER, its output kept unless it fails, and
#         prints one line: NAME and the build number that WORK holds afterwards. With NUMBER, WORK is
#         first SEED with that build number, which the tool raises by one.
#         cmake -DACTION=run -DFORMAT= -DTOOL= -DFOLDER= -DWORK= -DNAME= [-DSEED= -DNUMBER=] -P ...
#   save: writes WORK's build number into SEED, whose other bytes stay.
#         cmake -DACTION=save -DFORMAT= -DSEED= -DWORK= -P VersionToolsStep.cmake
cmake_minimum_required(VERSION 3.20)

# Where each format keeps its build number: Buildmark's "buildNumber = 41" line, Vernick's
# "<build>41</build>" element (whose name "<build>" no other element starts with).
if(FORMAT STREQUAL "conf")
  set(number_pattern "(^|\n)([ \t]*buildNumber[ \t]*=[ \t]*)([^\r\n]*)")
else()
  set(number_pattern "(^|\n)([^\n]*<build>[ \t]*)([^<]*)")
endif()

# The build number in text, as the tools read it: its leading digits, without leading zeros; 0
# when there are none.
function(read_number text out)
  set(value 0)
  if(text MATCHES "${number_pattern}" AND CMAKE_MATCH_3 MATCHES "^[ \t]*0*([0-9]+)")
    set(value "${CMAKE_MATCH_1}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The build number of the committed file SEED, whose content is text. A file without one that the
# tools can read (another encoding, a broken line) fails the step before anything is written: the
# tool would start again from 0, and the count would go back.
function(committed_number text out)
  if(NOT text MATCHES "${number_pattern}" OR NOT CMAKE_MATCH_3 MATCHES "^[ \t]*[0-9]")
    message(FATAL_ERROR "${SEED} holds no build number that can be read; nothing was changed")
  endif()
  read_number("${text}" number)
  set(${out} "${number}" PARENT_SCOPE)
endfunction()

# text with its build number replaced by number.
function(replace_number text number out)
  string(REGEX REPLACE "${number_pattern}" "\\1\\2${number}" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Replaces file with content in one rename, so that no reader sees it half-written.
function(write_whole file content)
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

if(ACTION STREQUAL "take")
  set(take TRUE)
  if(EXISTS "${WORK}" AND EXISTS "${TAKEN}")
    file(SHA256 "${SEED}" committed)
    file(SHA256 "${TAKEN}" taken)
    if(committed STREQUAL taken)
      set(take FALSE)
    endif()
  endif()
  if(take)
    file(READ "${SEED}" content)
    committed_number("${content}" committed)
    if(EXISTS "${WORK}")
      file(READ "${WORK}" work_content)
      read_number("${work_content}" reached)
      number_greater("${reached}" "${committed}" ahead)
      if(ahead)
        replace_number("${content}" "${reached}" content)
      endif()
    endif()
    write_whole("${WORK}" "${content}")
    configure_file("${SEED}" "${TAKEN}" COPYONLY NO_SOURCE_PERMISSIONS)
  endif()
  file(TOUCH "${STAMP}")
elseif(ACTION STREQUAL "run")
  if(DEFINED NUMBER)
    file(READ "${SEED}" content)
    committed_number("${content}" committed)
    replace_number("${content}" "${NUMBER}" content)
    write_whole("${WORK}" "${content}")
  endif()
  execute_process(COMMAND ${TOOL} WORKING_DIRECTORY "${FOLDER}"
                  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(JOIN TOOL " " command)
    string(STRIP "${output}" output)
    message("${output}\n${NAME}: \"${command}\" failed with status ${status}, in ${FOLDER}")
    message(FATAL_ERROR "${NAME} was not made")
  endif()
  file(READ "${WORK}" content)
  read_number("${content}" number)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${NAME}: build ${number}")
elseif(ACTION STREQUAL "save")
  file(READ "${WORK}" content)
  read_number("${content}" number)
  file(READ "${SEED}" content)
  committed_number("${content}" committed)
  if(NOT number STREQUAL committed)
    replace_number("${content}" "${number}" content)
    write_whole("${SEED}" "${content}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${SEED}: build ${number}")
endif()
