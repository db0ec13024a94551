# Functions that give targets a version header made by Buildmark or Vernick at build time:
#
#   buildmark_version_header(<target> [CONFIG <file>] [HEADER <name>] [TARGETS <target>...]
#                            [BUILD_NUMBER <n> | COUNTER <SOURCE|TREE>])
#     Buildmark's "#define" header, <name> ("appVersion.h" by default), from the configuration
#     <file> ("appVersion.conf" by default, relative to the calling directory).
#   vernick_version_header(<target> [VERSION_XML <file>] [TARGETS <target>...]
#                          [BUILD_NUMBER <n> | COUNTER <SOURCE|TREE>])
#     Vernick's "version.h" (C++17) from <file> ("version.xml" by default).
#
# At most one call per tool and target; the TARGETS may be of any directory. One call is one build
# step and one count for <target> and the TARGETS: the header is made in
# <binary dir>/<target>-version/, which goes on each target's include path. The step runs when one
# of the targets' sources, the headers they include (found with GCC or Clang) or the committed file
# has changed, so once in a build that recompiles any of them, and never in a build with nothing to
# do. Each source is scanned for its headers on its own (one run of the preprocessor), only when it
# or one of its headers has changed, so the step's cost follows the change; with Ninja the scans run
# beside the compiles, with make before the targets' compiles. It prints one
# line, the header and its build number; the tool's output only when it fails.
#
# Where the build number comes from:
#   BUILD_NUMBER <n>, or else the variable VERSIONTOOLS_BUILD_NUMBER when it is defined, whatever
#     the COUNTER: exactly <n>, with the committed file's other values (a CI run's number). It is
#     not declared in the cache: a defined but empty one (a CI variable that was not set) is refused,
#     as the tree would count instead.
#   COUNTER TREE (the default): the tool raises a working copy of the committed file in the
#     header's folder, which keeps this build tree's count from build to build (a clean keeps it
#     too). When the committed file changes, the copy takes its bytes and keeps the larger of the
#     two build numbers, so the count never goes back. <target>_save_version writes the copy's
#     number into the committed file.
#   COUNTER SOURCE: the committed file counts, so the count travels with the repository and build
#     trees of one source tree share it. In its turn (a lock file beside the committed file), the
#     step brings the working copy to the committed file's bytes with the larger number, the tool
#     raises it, and the committed file takes the number's digits and no other byte, in one rename.
#     On a Windows host the tool raises the committed file itself.
include_guard(GLOBAL)

# The functions keep the policies they are written for, whatever the calling project's minimum
# version: each function runs with the settings in force where it is defined.
cmake_policy(PUSH)
cmake_policy(VERSION 3.20)

function(buildmark_version_header target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "CONFIG;HEADER;BUILD_NUMBER;COUNTER" "TARGETS")
  _versiontools_check_arguments(buildmark_version_header "${ARGV}" "${arg_UNPARSED_ARGUMENTS}"
                                CONFIG "${arg_CONFIG}" HEADER "${arg_HEADER}"
                                BUILD_NUMBER "${arg_BUILD_NUMBER}" COUNTER "${arg_COUNTER}")
  if(NOT arg_CONFIG)
    set(arg_CONFIG appVersion.conf)
  endif()
  if(NOT arg_HEADER)
    set(arg_HEADER appVersion.h)
  endif()
  if(arg_HEADER MATCHES "[/\\]")
    message(FATAL_ERROR "buildmark_version_header: HEADER is a file name, not a path: ${arg_HEADER}")
  endif()
  get_filename_component(work "${arg_CONFIG}" NAME)
  # Buildmark takes the file's path (<WORK>): the working copy's, or on a Windows host with
  # COUNTER SOURCE, the committed file's.
  _versiontools_add_step(
    FUNCTION buildmark_version_header TARGET ${target} TARGETS ${arg_TARGETS}
    TOOL VersionTools::Buildmark FORMAT conf LARGEST 2147483647
    SEED "${arg_CONFIG}" WORK ${work} HEADER ${arg_HEADER}
    COUNTER "${arg_COUNTER}" BUILD_NUMBER "${arg_BUILD_NUMBER}"
    TOOL_ARGUMENTS -i -f <WORK> -o ${arg_HEADER})
endfunction()

function(vernick_version_header target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "VERSION_XML;BUILD_NUMBER;COUNTER" "TARGETS")
  _versiontools_check_arguments(vernick_version_header "${ARGV}" "${arg_UNPARSED_ARGUMENTS}"
                                VERSION_XML "${arg_VERSION_XML}"
                                BUILD_NUMBER "${arg_BUILD_NUMBER}" COUNTER "${arg_COUNTER}")
  if(NOT arg_VERSION_XML)
    set(arg_VERSION_XML version.xml)
  endif()
  # Vernick's file names are fixed: it works on version.xml in its working folder, which on a
  # Windows host with COUNTER SOURCE is a link to the committed file. The step gives it --silent
  # --release.
  _versiontools_add_step(
    FUNCTION vernick_version_header TARGET ${target} TARGETS ${arg_TARGETS}
    TOOL VersionTools::Vernick FORMAT xml LARGEST 18446744073709551615
    SEED "${arg_VERSION_XML}" WORK version.xml HEADER version.h
    COUNTER "${arg_COUNTER}" BUILD_NUMBER "${arg_BUILD_NUMBER}")
endfunction()

# _versiontools_check_arguments(<function> <all arguments> <unparsed> <keyword> <value>...):
# refuses unknown arguments, and a keyword given with an empty value (such as an unset
# variable's), which would silently make the call do something else.
function(_versiontools_check_arguments function arguments unparsed)
  if(NOT unparsed STREQUAL "")
    message(FATAL_ERROR "${function}: unknown arguments: ${unparsed}")
  endif()
  math(EXPR last "${ARGC} - 1")
  foreach(index RANGE 3 ${last} 2)
    math(EXPR value_index "${index} + 1")
    set(keyword "${ARGV${index}}")
    if(keyword IN_LIST arguments AND "${ARGV${value_index}}" STREQUAL "")
      message(FATAL_ERROR "${function}: ${keyword} is given without a value (an empty variable "
                          "gives none)")
    endif()
  endforeach()
endfunction()

# Checks that every one of <targets> can take a step of <function>, and marks them as taken.
function(_versiontools_check_targets function targets)
  foreach(each IN LISTS targets)
    if(NOT TARGET ${each})
      message(FATAL_ERROR "${function}: there is no target named ${each}")
    endif()
    get_target_property(type ${each} TYPE)
    get_target_property(imported ${each} IMPORTED)
    if(imported OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      message(FATAL_ERROR "${function}: ${each} compiles no sources of its own")
    endif()
    get_property(steps TARGET ${each} PROPERTY VERSIONTOOLS_STEPS)
    if(function IN_LIST steps)
      message(FATAL_ERROR "${function}: ${each} has its version step already; each target gets one "
                          "step per tool, which raises its version once per build")
    endif()
  endforeach()
  foreach(each IN LISTS targets)
    set_property(TARGET ${each} APPEND PROPERTY VERSIONTOOLS_STEPS ${function})
  endforeach()
endfunction()

# The build number that a call asked for, in <out> (empty: the tool counts), checked against the
# largest number that the tool's header can carry, <largest>.
function(_versiontools_build_number function tool largest option counter out)
  set(number "${option}")
  set(origin BUILD_NUMBER)
  if(NOT number STREQUAL "" AND NOT counter STREQUAL "")
    message(FATAL_ERROR "${function}: BUILD_NUMBER and COUNTER exclude each other: a given build "
                        "number is not counted")
  elseif(number STREQUAL "" AND DEFINED VERSIONTOOLS_BUILD_NUMBER)
    set(number "${VERSIONTOOLS_BUILD_NUMBER}")
    set(origin VERSIONTOOLS_BUILD_NUMBER)
    if(number STREQUAL "")
      message(FATAL_ERROR "${function}: VERSIONTOOLS_BUILD_NUMBER is set but empty (a CI variable "
                          "that is not set?); give it a number, or unset it with "
                          "-UVERSIONTOOLS_BUILD_NUMBER to count")
    endif()
  endif()
  if(number STREQUAL "")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  if(NOT number MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${function}: ${origin} is \"${number}\"; it must be a non-negative decimal "
                        "number such as 42")
  endif()
  # Without leading zeros: the last nonzero digit on, or the last zero.
  string(REGEX MATCH "[1-9][0-9]*$|0$" number "${number}")
  string(LENGTH "${number}" length)
  string(LENGTH "${largest}" largest_length)
  if(length GREATER largest_length OR (length EQUAL largest_length AND number STRGREATER largest))
    message(FATAL_ERROR "${function}: ${origin} ${number} is larger than ${largest}, the largest "
                        "build number of ${tool}")
  endif()
  # Vernick raises a build number of 0 at the least, and never wraps.
  if(tool STREQUAL "VersionTools::Vernick" AND number STREQUAL "0")
    message(FATAL_ERROR "${function}: ${origin} 0 cannot be made: Vernick raises the build number "
                        "on every run, so its smallest is 1")
  endif()
  set(${out} "${number}" PARENT_SCOPE)
endfunction()

# Gives each file of the header's folder one writer: a header over a working copy would be
# overwritten by the tool's raise, and two steps making one header would make one rule of two.
function(_versiontools_claim_files function target folder work header)
  foreach(entry IN ITEMS "${work}|working copy" "${header}|header")
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 file)
    list(GET entry 1 role)
    get_property(writer GLOBAL PROPERTY "VERSIONTOOLS_WRITER ${folder}/${file}")
    if(file MATCHES "^(committed|scans)$")
      set(writer "the folder of the steps' marks")
    endif()
    if(writer)
      message(FATAL_ERROR "${function}(${target}): its ${role} ${folder}/${file} is ${writer} "
                          "already; give one of them another HEADER or CONFIG")
    endif()
    set_property(GLOBAL PROPERTY "VERSIONTOOLS_WRITER ${folder}/${file}"
                 "the ${role} of ${function}(${target})")
  endforeach()
endfunction()

# Where the build number of a call comes from: NUMBER (a given one), SOURCE or TREE, in <out>.
# Two calls counting in one committed file would count each build twice.
function(_versiontools_mode function target seed counter number out)
  if(NOT number STREQUAL "")
    set(${out} NUMBER PARENT_SCOPE)
  elseif(counter STREQUAL "SOURCE")
    get_filename_component(real_seed "${seed}" REALPATH)
    get_property(counted GLOBAL PROPERTY "VERSIONTOOLS_COUNTED ${real_seed}")
    if(counted)
      message(FATAL_ERROR "${function}: ${seed} is the counter of ${counted} already; serve several "
                          "targets with one call and TARGETS")
    endif()
    set_property(GLOBAL PROPERTY "VERSIONTOOLS_COUNTED ${real_seed}" "${target}")
    set(${out} SOURCE PARENT_SCOPE)
  else()
    set(${out} TREE PARENT_SCOPE)
  endif()
endfunction()

# The program of <tool> as the step's command names it, in <out>. The rules are made in the top
# directory, where an imported target of a subdirectory's find_package() is not seen: its file is
# taken where the call is.
function(_versiontools_tool_file tool out)
  get_target_property(imported ${tool} IMPORTED)
  get_target_property(global ${tool} IMPORTED_GLOBAL)
  set(${out} "$<TARGET_FILE:${tool}>" PARENT_SCOPE)
  if(imported AND NOT global)
    get_target_property(configurations ${tool} IMPORTED_CONFIGURATIONS)
    list(GET configurations 0 configuration)
    get_target_property(file ${tool} IMPORTED_LOCATION_${configuration})
    if(NOT file)
      get_target_property(file ${tool} IMPORTED_LOCATION)
    endif()
    set(${out} "${file}" PARENT_SCOPE)
  endif()
endfunction()

# The tool's command, in <out>: the program <tool> and its <arguments>, "<WORK>" among them replaced
# by <work>.
function(_versiontools_tool_words tool arguments work out)
  set(command ${tool} ${arguments})
  list(TRANSFORM command REPLACE "^<WORK>$" "${work}")
  set(${out} "${command}" PARENT_SCOPE)
endfunction()

# The tool's command as one argument of a step's cmake -P, in <out>: its words joined with
# $<SEMICOLON>, since a list inside one argument cannot hold ";".
function(_versiontools_tool_command tool arguments work out)
  _versiontools_tool_words("${tool}" "${arguments}" "${work}" command)
  list(JOIN command "$<SEMICOLON>" command)
  set(${out} "${command}" PARENT_SCOPE)
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/VersionToolsGraph.cmake")

# Checks a call and records its step, whose build rules are made once every directory has been
# read (the targets' sources are only all known then): see VersionToolsGraph.cmake.
function(_versiontools_add_step)
  cmake_parse_arguments(PARSE_ARGV 0 step "" "FUNCTION;TARGET;TOOL;FORMAT;LARGEST;SEED;WORK;HEADER;COUNTER;BUILD_NUMBER"
                        "TARGETS;TOOL_ARGUMENTS")
  set(function ${step_FUNCTION})
  set(targets ${step_TARGET} ${step_TARGETS})
  list(REMOVE_DUPLICATES targets)
  _versiontools_check_targets(${function} "${targets}")
  if(NOT TARGET ${step_TOOL})
    message(FATAL_ERROR "${function}: ${step_TOOL} is not installed; install it, or ask for it with "
                        "find_package(VersionTools CONFIG REQUIRED COMPONENTS ...)")
  endif()
  if(NOT "${step_COUNTER}" MATCHES "^(SOURCE|TREE|)$")
    message(FATAL_ERROR "${function}: COUNTER is SOURCE or TREE, not ${step_COUNTER}")
  endif()
  _versiontools_build_number(${function} ${step_TOOL} ${step_LARGEST} "${step_BUILD_NUMBER}" "${step_COUNTER}"
                             number)
  get_filename_component(seed "${step_SEED}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT EXISTS "${seed}")
    message(FATAL_ERROR "${function}: ${seed} does not exist; it is the committed file that the "
                        "version starts from")
  endif()
  _versiontools_mode(${function} ${step_TARGET} "${seed}" "${step_COUNTER}" "${number}" mode)
  string(REGEX REPLACE "_version_header$" "" tool_name "${function}")
  set(name ${step_TARGET}_${tool_name}_header)
  get_property(reserved GLOBAL PROPERTY VERSIONTOOLS_STEPS)
  if(TARGET ${name} OR TARGET ${name}_first OR name IN_LIST reserved)
    message(FATAL_ERROR "${function}: the target ${name}, which would build the header, exists already")
  endif()
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/${step_TARGET}-version")
  _versiontools_claim_files(${function} ${step_TARGET} "${folder}" ${step_WORK} ${step_HEADER})
  set(takes_path FALSE)
  if("<WORK>" IN_LIST step_TOOL_ARGUMENTS)
    set(takes_path TRUE)
  endif()
  _versiontools_prepare_folder("${folder}" ${step_WORK} ${mode} "${seed}" "${number}" ${takes_path})
  _versiontools_tool_file(${step_TOOL} tool)
  _versiontools_tool_command("${tool}" "${step_TOOL_ARGUMENTS}" "${folder}/${step_WORK}" save_tool)
  _versiontools_add_save_targets(${function} "${targets}" "${folder}/${step_WORK}" "${seed}" ${step_FORMAT} ${mode}
                                 "${save_tool}" ${step_HEADER})
  foreach(each IN LISTS targets)
    target_include_directories(${each} BEFORE PRIVATE "${folder}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY VERSIONTOOLS_STEPS ${name})
  set_property(GLOBAL APPEND PROPERTY VERSIONTOOLS_FOLDERS "${folder}")
  foreach(key IN ITEMS targets folder seed mode number tool)
    set_property(GLOBAL PROPERTY "VERSIONTOOLS_${name}_${key}" "${${key}}")
  endforeach()
  foreach(key IN ITEMS FORMAT WORK HEADER TOOL_ARGUMENTS)
    set_property(GLOBAL PROPERTY "VERSIONTOOLS_${name}_${key}" "${step_${key}}")
  endforeach()
  get_property(deferred GLOBAL PROPERTY VERSIONTOOLS_DEFERRED)
  if(NOT deferred)
    set_property(GLOBAL PROPERTY VERSIONTOOLS_DEFERRED TRUE)
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _versiontools_add_rules)
  endif()
endfunction()

# Readies the header's folder for a step of <mode>: each mode clears the marks of the others, so
# that a change of mode makes the step run again. On a Windows host, with COUNTER SOURCE, the tool
# works on the committed file itself: a tool that <takes_path> is given its path, Vernick a link.
function(_versiontools_prepare_folder folder work mode seed number takes_path)
  set(marks "${folder}/committed/${work}")
  file(MAKE_DIRECTORY "${folder}/committed")
  # TREE's marks: the copy as last taken and its stamp; SOURCE's: the committed file as watched and
  # its stamp; NUMBER's: the number.
  if(mode STREQUAL "NUMBER")
    file(REMOVE "${marks}" "${marks}.stamp" "${marks}.masked" "${marks}.watched")
    file(CONFIGURE OUTPUT "${marks}.number" CONTENT "${number}\n")
  elseif(mode STREQUAL "SOURCE")
    file(REMOVE "${marks}" "${marks}.stamp" "${marks}.number")
  else()
    file(REMOVE "${marks}.number" "${marks}.masked" "${marks}.watched")
  endif()
  if(mode STREQUAL "SOURCE" AND CMAKE_HOST_WIN32 AND takes_path)
    file(REMOVE "${folder}/${work}")
  elseif(mode STREQUAL "SOURCE" AND CMAKE_HOST_WIN32)
    # Vernick locks the folder of the file it writes, so runs from every build tree follow one another.
    file(CREATE_LINK "${seed}" "${folder}/${work}" SYMBOLIC)
  elseif(IS_SYMLINK "${folder}/${work}")
    # A link left by COUNTER SOURCE would write through to the committed file.
    file(REMOVE "${folder}/${work}")
  endif()
endfunction()

# One save target per target, which saves the numbers of all its calls; the tool (<tool>: program and
# arguments) checks the saved bytes, making <header> in a scratch folder.
function(_versiontools_add_save_targets function targets work seed format mode tool header)
  set(script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VersionToolsStep.cmake")
  foreach(each IN LISTS targets)
    if(NOT TARGET ${each}_save_version)
      add_custom_target(${each}_save_version)
      set_property(TARGET ${each}_save_version PROPERTY VERSIONTOOLS_SAVE TRUE)
    endif()
    get_property(ours TARGET ${each}_save_version PROPERTY VERSIONTOOLS_SAVE)
    if(NOT ours)
      message(FATAL_ERROR "${function}: the target ${each}_save_version, which would save the "
                          "version of ${each}, exists already")
    endif()
    get_filename_component(folder "${work}" DIRECTORY)
    get_filename_component(name "${work}" NAME)
    set(save "${CMAKE_COMMAND}" -DACTION=save -DFORMAT=${format} "-DSEED=${seed}" "-DWORK=${work}"
             "-DTAKEN=${folder}/committed/${name}" "-DSTAMP=${folder}/committed/${name}.stamp"
             "-DTOOL=${tool}" "-DFOLDER=${folder}" "-DHEADER=${header}" -P "${script}")
    if(mode STREQUAL "SOURCE")
      set(save "${CMAKE_COMMAND}" -E echo "${seed}: counted in the committed file itself")
    endif()
    add_custom_command(TARGET ${each}_save_version POST_BUILD COMMAND ${save} VERBATIM)
  endforeach()
endfunction()

cmake_policy(POP)
