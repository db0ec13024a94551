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
# Call each in the directory that creates its targets, at most once per target. One call is one
# build step and one count for <target> and the TARGETS: the header is made in
# <binary dir>/<target>-version/, which goes on each target's include path. The step runs when one
# of the targets' sources, the headers they include (found with GCC or Clang) or the committed file
# has changed, so once in a build that recompiles any of them, and never in a build with nothing to
# do. It prints one line, the header and its build number; the tool's output only when it fails.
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
#   COUNTER SOURCE: the tool raises the committed file itself, under its lock, so the count travels
#     with the repository and build trees of one source tree share it.
include_guard(GLOBAL)

function(buildmark_version_header target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "CONFIG;HEADER;BUILD_NUMBER;COUNTER" "TARGETS")
  _versiontools_check_arguments(buildmark_version_header "${ARGV}" CONFIG HEADER BUILD_NUMBER COUNTER)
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
  # Buildmark takes the file's path, so with COUNTER SOURCE it works on the committed file itself.
  _versiontools_version_step(buildmark_version_header ${target} VersionTools::Buildmark conf 2147483647
                             "${arg_CONFIG}" ${work} ${arg_HEADER} -i -f <WORK> -o ${arg_HEADER})
endfunction()

function(vernick_version_header target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "VERSION_XML;BUILD_NUMBER;COUNTER" "TARGETS")
  _versiontools_check_arguments(vernick_version_header "${ARGV}" VERSION_XML BUILD_NUMBER COUNTER)
  if(NOT arg_VERSION_XML)
    set(arg_VERSION_XML version.xml)
  endif()
  # Vernick's file names are fixed: it works on version.xml in its working folder.
  _versiontools_version_step(vernick_version_header ${target} VersionTools::Vernick xml 18446744073709551615
                             "${arg_VERSION_XML}" version.xml version.h --silent --release)
endfunction()

# Reads the caller's arg_ variables. A keyword given an empty value (such as an unset variable's)
# counts as one given none: the call would silently do something else.
function(_versiontools_check_arguments function arguments)
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${function}: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  foreach(keyword IN LISTS ARGN)
    if(keyword IN_LIST arguments AND "${arg_${keyword}}" STREQUAL "")
      message(FATAL_ERROR "${function}: ${keyword} is given without a value (an empty variable "
                          "gives none)")
    endif()
  endforeach()
endfunction()

# The build number that the working copy must hold before the tool raises it to number, a decimal
# of up to 20 digits without leading zeros.
function(_versiontools_number_before number out)
  if(number STREQUAL "0")
    set(${out} -1 PARENT_SCOPE)
    return()
  endif()
  # Borrow through the trailing zeros: 1000 -> 0999 -> 999.
  string(REGEX MATCH "^(.*)([1-9])(0*)$" parts "${number}")
  math(EXPR digit "${CMAKE_MATCH_2} - 1")
  string(REPLACE 0 9 nines "${CMAKE_MATCH_3}")
  string(REGEX MATCH "^0*([0-9]+)$" before "${CMAKE_MATCH_1}${digit}${nines}")
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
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
  string(REGEX MATCH "^0*([0-9]+)$" number "${number}")
  set(number "${CMAKE_MATCH_1}")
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

# Gives <target> (and the TARGETS in the caller's arg_TARGETS) the header <folder>/<header>, made by
# running <tool> <args>... in <folder> on <folder>/<work>, a working copy of the committed file
# <seed> of format <format> (conf or xml) or, with COUNTER SOURCE, on <seed> itself. An argument
# <WORK> stands for the file that the tool works on.
function(_versiontools_version_step function target tool format largest seed work header)
  set(targets ${target} ${arg_TARGETS})
  list(REMOVE_DUPLICATES targets)
  foreach(each IN LISTS targets)
    if(NOT TARGET ${each})
      message(FATAL_ERROR "${function}: there is no target named ${each}")
    endif()
    get_target_property(type ${each} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      message(FATAL_ERROR "${function}: ${each} compiles no sources of its own")
    endif()
    get_target_property(target_dir ${each} SOURCE_DIR)
    get_target_property(imported ${each} IMPORTED)
    if(imported OR NOT target_dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
      message(FATAL_ERROR "${function}: call it in the directory that creates ${each}")
    endif()
    get_property(steps TARGET ${each} PROPERTY VERSIONTOOLS_STEPS)
    if(function IN_LIST steps)
      message(FATAL_ERROR "${function}: ${each} has its version step already; each target gets one "
                          "step per tool, which raises its version once per build")
    endif()
  endforeach()
  if(NOT TARGET ${tool})
    message(FATAL_ERROR "${function}: ${tool} is not installed; install it, or ask for it with "
                        "find_package(VersionTools CONFIG REQUIRED COMPONENTS ...)")
  endif()
  if(NOT "${arg_COUNTER}" MATCHES "^(SOURCE|TREE|)$")
    message(FATAL_ERROR "${function}: COUNTER is SOURCE or TREE, not ${arg_COUNTER}")
  endif()
  _versiontools_build_number(${function} ${tool} ${largest} "${arg_BUILD_NUMBER}" "${arg_COUNTER}" number)

  get_filename_component(seed "${seed}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT EXISTS "${seed}")
    message(FATAL_ERROR "${function}: ${seed} does not exist; it is the committed file that the "
                        "version starts from")
  endif()
  set(mode TREE)
  if(NOT number STREQUAL "")
    set(mode NUMBER)
  elseif(arg_COUNTER STREQUAL "SOURCE")
    set(mode SOURCE)
    # Two steps raising one file would count each build twice, and each would run again after the
    # other's raise.
    get_filename_component(real_seed "${seed}" REALPATH)
    get_property(counted GLOBAL PROPERTY "VERSIONTOOLS_COUNTED ${real_seed}")
    if(counted)
      message(FATAL_ERROR "${function}: ${seed} is the counter of ${counted} already; serve several "
                          "targets with one call and TARGETS")
    endif()
    set_property(GLOBAL PROPERTY "VERSIONTOOLS_COUNTED ${real_seed}" "${target}")
  endif()
  foreach(each IN LISTS targets)
    set_property(TARGET ${each} APPEND PROPERTY VERSIONTOOLS_STEPS ${function})
  endforeach()
  string(REGEX REPLACE "_version_header$" "" tool_name "${function}")
  set(step_target ${target}_${tool_name}_header)
  if(TARGET ${step_target})
    message(FATAL_ERROR "${function}: the target ${step_target}, which would build the header, exists already")
  endif()

  set(folder "${CMAKE_CURRENT_BINARY_DIR}/${target}-version")
  # Each file of the folder has one writer: a header over a working copy would be overwritten by
  # the tool's raise, and two steps making one header would make one rule of two.
  foreach(entry IN ITEMS "${work}|working copy" "${header}|header")
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 file)
    list(GET entry 1 role)
    get_property(writer GLOBAL PROPERTY "VERSIONTOOLS_WRITER ${folder}/${file}")
    if(file STREQUAL "committed")
      set(writer "the folder of the steps' marks")
    endif()
    if(writer)
      message(FATAL_ERROR "${function}(${target}): its ${role} ${folder}/${file} is ${writer} "
                          "already; give one of them another HEADER or CONFIG")
    endif()
    set_property(GLOBAL PROPERTY "VERSIONTOOLS_WRITER ${folder}/${file}" "the ${role} of ${function}(${target})")
  endforeach()
  set(marks "${folder}/committed")
  set(stamp "${marks}/${work}.stamp")
  set(taken "${marks}/${work}")
  set(number_file "${marks}/${work}.number")
  set(script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VersionToolsStep.cmake")
  set(step "${CMAKE_COMMAND}" -DFORMAT=${format})
  file(MAKE_DIRECTORY "${marks}")
  # Each mode clears the marks of the others, so that a change of mode makes the step run again.
  if(mode STREQUAL "SOURCE")
    file(REMOVE "${stamp}" "${taken}" "${number_file}")
  elseif(mode STREQUAL "NUMBER")
    file(REMOVE "${stamp}" "${taken}")
  else()
    file(REMOVE "${number_file}")
  endif()

  set(work_path "${folder}/${work}")
  set(extra)
  set(inputs "${seed}")
  if(mode STREQUAL "SOURCE")
    if("<WORK>" IN_LIST ARGN)
      set(work_path "${seed}")
      file(REMOVE "${folder}/${work}")
    else()
      # Vernick works on version.xml in its folder: there it is a link to the committed file, and
      # Vernick locks the folder of the file it writes, so runs from every build tree follow one another.
      file(CREATE_LINK "${seed}" "${folder}/${work}" SYMBOLIC)
    endif()
  else()
    # A working copy left as a link by COUNTER SOURCE would write through to the committed file.
    if(IS_SYMLINK "${folder}/${work}")
      file(REMOVE "${folder}/${work}")
    endif()
    if(mode STREQUAL "NUMBER")
      _versiontools_number_before(${number} before)
      set(extra "-DSEED=${seed}" "-DNUMBER=${before}")
      file(CONFIGURE OUTPUT "${number_file}" CONTENT "${number}\n")
      list(APPEND inputs "${number_file}")
    else()
      add_custom_command(OUTPUT "${stamp}"
        COMMAND ${step} -DACTION=take "-DSEED=${seed}" "-DWORK=${work_path}" "-DTAKEN=${taken}"
                "-DSTAMP=${stamp}" -P "${script}"
        DEPENDS "${seed}" "${script}"
        VERBATIM)
      set(inputs "${stamp}")
    endif()
  endif()
  list(TRANSFORM ARGN REPLACE "^<WORK>$" "${work_path}")
  # Lists inside one argument are joined with $<SEMICOLON>, which a list cannot hold as ";".
  list(JOIN ARGN "$<SEMICOLON>" tool_arguments)

  file(RELATIVE_PATH name "${CMAKE_BINARY_DIR}" "${folder}/${header}")
  set(run ${step} -DACTION=run "-DTOOL=$<TARGET_FILE:${tool}>$<SEMICOLON>${tool_arguments}" "-DFOLDER=${folder}"
          "-DWORK=${work_path}" "-DNAME=${name}" ${extra} -P "${script}")

  # The step depends on the targets' sources, which are only all known once the directory has been
  # read.
  set(call "_versiontools_raise_step [[${step_target}]] [[${folder}]] [[${header}]] [[${seed}]]")
  string(APPEND call " [[${targets}]] [[${inputs}]]")
  foreach(arg IN LISTS run)
    string(APPEND call " [[${arg}]]")
  endforeach()
  cmake_language(EVAL CODE "cmake_language(DEFER CALL ${call})")

  foreach(each IN LISTS targets)
    target_include_directories(${each} BEFORE PRIVATE "${folder}")
    # One save target per target, which saves the numbers of all its calls.
    if(NOT TARGET ${each}_save_version)
      add_custom_target(${each}_save_version)
      set_property(TARGET ${each}_save_version PROPERTY VERSIONTOOLS_SAVE TRUE)
    endif()
    get_property(ours TARGET ${each}_save_version PROPERTY VERSIONTOOLS_SAVE)
    if(NOT ours)
      message(FATAL_ERROR "${function}: the target ${each}_save_version, which would save the "
                          "version of ${each}, exists already")
    endif()
    if(mode STREQUAL "SOURCE")
      add_custom_command(TARGET ${each}_save_version POST_BUILD
        COMMAND "${CMAKE_COMMAND}" -E echo "${seed}: counted in the committed file itself"
        VERBATIM)
    else()
      add_custom_command(TARGET ${each}_save_version POST_BUILD
        COMMAND ${step} -DACTION=save "-DSEED=${seed}" "-DWORK=${work_path}" -P "${script}"
        VERBATIM)
    endif()
  endforeach()
endfunction()

function(_versiontools_raise_step step_target folder header seed targets inputs)
  # The step depends on every source of the targets but the generated headers; those of generator
  # expressions, which name no file yet, count through the depfile. Each target's set is scanned
  # with its own flags.
  set(depends ${inputs})
  set(sets)
  set(index 0)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    set(files)
    foreach(source IN LISTS sources)
      string(FIND "${source}" "${folder}/" in_folder)
      if(NOT in_folder EQUAL 0 AND NOT source MATCHES "\\$<")
        get_filename_component(source "${source}" ABSOLUTE)
        list(APPEND files "${source}")
        # A stale header beside a source is found before the generated one by #include "...".
        get_filename_component(source_dir "${source}" DIRECTORY)
        if(EXISTS "${source_dir}/${header}" AND NOT source_dir IN_LIST warned)
          list(APPEND warned "${source_dir}")
          message(WARNING "${source_dir}/${header} hides the generated header from every source "
                          "beside it that includes it with quotes; delete it")
        endif()
      endif()
    endforeach()
    list(APPEND depends ${files})
    # The scan takes the sources as the build has them, those of generator expressions too, which
    # count through the depfile.
    get_target_property(source_dir ${target} SOURCE_DIR)
    list(APPEND sets "-DSOURCES_${index}=$<TARGET_PROPERTY:${target},SOURCES>" "-DBASE_${index}=${source_dir}"
      "-DINCLUDES_${index}=$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>"
      "-DDEFINES_${index}=$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>"
      "-DOPTIONS_${index}=$<TARGET_PROPERTY:${target},COMPILE_OPTIONS>")
    math(EXPR index "${index} + 1")
  endforeach()
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${header}" AND NOT CMAKE_CURRENT_SOURCE_DIR IN_LIST warned)
    message(WARNING "${CMAKE_CURRENT_SOURCE_DIR}/${header} hides the generated header from every "
                    "source beside it that includes it with quotes; delete it")
  endif()

  # With GCC or Clang, the headers that those sources include count as well: after each run the
  # preprocessor lists them in the step's depfile, with the committed file, so that it is never
  # empty (Ninja takes an empty depfile for a missing one, and would run the step every time).
  set(scan)
  foreach(language IN ITEMS CXX C)
    if(CMAKE_${language}_COMPILER_ID MATCHES "GNU|Clang")
      set(depfile "${folder}/committed/${header}.d")
      set(scan COMMAND "${CMAKE_COMMAND}" "-DCOMPILER=${CMAKE_${language}_COMPILER}"
        "-DOUTPUT=${folder}/${header}" "-DDEPFILE=${depfile}" "-DFOLDER=${folder}" "-DALWAYS=${seed}"
        "-DSETS=${index}" ${sets}
        -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VersionToolsScan.cmake"
        DEPFILE "${depfile}")
      break()
    endif()
  endforeach()

  add_custom_command(OUTPUT "${folder}/${header}"
    COMMAND ${ARGN}
    ${scan}
    DEPENDS ${depends}
    VERBATIM)
  add_custom_target(${step_target} DEPENDS "${folder}/${header}")
  foreach(target IN LISTS targets)
    add_dependencies(${target} ${step_target})
  endforeach()
endfunction()
