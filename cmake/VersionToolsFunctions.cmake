# Functions that give a target a version header made by Buildmark or Vernick at build time:
#
#   buildmark_version_header(<target> [CONFIG <file>] [HEADER <name>])
#     Buildmark's "#define" header, <name> ("appVersion.h" by default), from the configuration
#     <file> ("appVersion.conf" by default, relative to the calling directory).
#   vernick_version_header(<target> [VERSION_XML <file>])
#     Vernick's "version.h" (C++17) from <file> ("version.xml" by default).
#
# Call each in the directory that creates <target>, at most once per target. The header is made in
# <binary dir>/<target>-version/, which goes on the target's include path; nothing is written to the
# source tree. One build step per call raises the build number: it runs when the target's own
# sources, the headers they include (found with GCC or Clang) or the committed file have changed, so
# once in a build that recompiles the target, and never in a build with nothing to do.
#
# The committed file is only read. The tool works on a copy of it in the same build folder, which
# keeps this build tree's raised numbers from build to build (a clean keeps them too). When the
# committed file changes, its new content replaces the copy, so the count goes on from the committed
# number; to keep a number, copy the working file back over the committed one and commit it.
include_guard(GLOBAL)

function(buildmark_version_header target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "CONFIG;HEADER" "")
  _versiontools_check_arguments(buildmark_version_header "${arg_UNPARSED_ARGUMENTS}")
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
  _versiontools_version_step(buildmark_version_header ${target} VersionTools::Buildmark
                             "${arg_CONFIG}" ${work} ${arg_HEADER} -i -f ${work} -o ${arg_HEADER})
endfunction()

function(vernick_version_header target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "VERSION_XML" "")
  _versiontools_check_arguments(vernick_version_header "${arg_UNPARSED_ARGUMENTS}")
  if(NOT arg_VERSION_XML)
    set(arg_VERSION_XML version.xml)
  endif()
  # Vernick's file names are fixed: it works on version.xml in its working folder.
  _versiontools_version_step(vernick_version_header ${target} VersionTools::Vernick
                             "${arg_VERSION_XML}" version.xml version.h --silent --release)
endfunction()

function(_versiontools_check_arguments function unparsed)
  if(unparsed)
    message(FATAL_ERROR "${function}: unknown arguments: ${unparsed}")
  endif()
endfunction()

# Gives <target> the header <folder>/<header>, made by running <tool> <args>... in <folder> on the
# working copy <folder>/<work> of the committed file <seed>.
function(_versiontools_version_step function target tool seed work header)
  if(NOT TARGET ${target})
    message(FATAL_ERROR "${function}: there is no target named ${target}")
  endif()
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
    message(FATAL_ERROR "${function}: ${target} compiles no sources of its own")
  endif()
  get_target_property(target_dir ${target} SOURCE_DIR)
  get_target_property(imported ${target} IMPORTED)
  if(imported OR NOT target_dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    message(FATAL_ERROR "${function}: call it in the directory that creates ${target}")
  endif()
  if(NOT TARGET ${tool})
    message(FATAL_ERROR "${function}: ${tool} is not installed; install it, or ask for it with "
                        "find_package(VersionTools CONFIG REQUIRED COMPONENTS ...)")
  endif()
  get_property(steps TARGET ${target} PROPERTY VERSIONTOOLS_STEPS)
  if(function IN_LIST steps)
    message(FATAL_ERROR "${function}: ${target} has its version step already; each target gets one "
                        "step per tool, which raises its version once per build")
  endif()
  set_property(TARGET ${target} APPEND PROPERTY VERSIONTOOLS_STEPS ${function})

  get_filename_component(seed "${seed}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT EXISTS "${seed}")
    message(FATAL_ERROR "${function}: ${seed} does not exist; it is the committed file that the "
                        "version starts from")
  endif()
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${header}")
    message(WARNING "${function}: ${CMAKE_CURRENT_SOURCE_DIR}/${header} hides the generated "
                    "header from every source that includes it with quotes; delete it")
  endif()

  set(folder "${CMAKE_CURRENT_BINARY_DIR}/${target}-version")
  set(stamp "${folder}/committed/${work}.stamp")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" "-DSEED=${seed}" "-DWORK=${folder}/${work}"
            "-DTAKEN=${folder}/committed/${work}" "-DSTAMP=${stamp}"
            -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VersionToolsSeed.cmake"
    DEPENDS "${seed}"
    COMMENT "Taking ${seed} for ${target}"
    VERBATIM)

  # The raising step depends on the target's sources, which are only all known once the directory
  # has been read.
  set(call "_versiontools_raise_step [[${target}]] [[${folder}]] [[${header}]] [[${stamp}]] [[${tool}]]")
  foreach(arg IN LISTS ARGN)
    string(APPEND call " [[${arg}]]")
  endforeach()
  cmake_language(EVAL CODE "cmake_language(DEFER CALL ${call})")

  set_source_files_properties("${folder}/${header}" PROPERTIES GENERATED TRUE)
  target_sources(${target} PRIVATE "${folder}/${header}")
  target_include_directories(${target} BEFORE PRIVATE "${folder}")
endfunction()

function(_versiontools_raise_step target folder header stamp tool)
  # Every source of the target but the generated headers, and none given by a generator expression,
  # which names no file yet.
  get_target_property(sources ${target} SOURCES)
  set(inputs)
  foreach(source IN LISTS sources)
    string(FIND "${source}" "${folder}/" in_folder)
    if(NOT in_folder EQUAL 0 AND NOT source MATCHES "\\$<")
      get_filename_component(source "${source}" ABSOLUTE)
      list(APPEND inputs "${source}")
    endif()
  endforeach()

  # With GCC or Clang, the headers that those sources include count as well: after each run the
  # preprocessor lists them in the step's depfile.
  set(scan)
  foreach(language IN ITEMS CXX C)
    if(CMAKE_${language}_COMPILER_ID MATCHES "GNU|Clang")
      set(depfile "${folder}/committed/${header}.d")
      set(scan COMMAND "${CMAKE_COMMAND}" "-DCOMPILER=${CMAKE_${language}_COMPILER}"
        "-DOUTPUT=${folder}/${header}" "-DDEPFILE=${depfile}" "-DFOLDER=${folder}" "-DSOURCES=${inputs}"
        "-DINCLUDES=$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>"
        "-DDEFINES=$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>"
        -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VersionToolsScan.cmake"
        DEPFILE "${depfile}")
      break()
    endif()
  endforeach()

  add_custom_command(OUTPUT "${folder}/${header}"
    COMMAND ${tool} ${ARGN}
    ${scan}
    WORKING_DIRECTORY "${folder}"
    DEPENDS "${stamp}" ${inputs}
    COMMENT "Raising the build number of ${target} (${header})"
    VERBATIM)
endfunction()
