# The build rules of the version steps, made at the end of the top directory, when the sources of
# targets of every directory are known. A step is these rules:
#   scans: one per source of the targets (with GCC or Clang), which lists the headers that the
#     source includes in its own depfile and touches its stamp. It runs when its source or one of
#     those headers has changed, in parallel with the compiles, so a change costs one scan.
#   take (COUNTER TREE): brings the working copy up to date with the committed file.
#   raise: runs the tool once the scans that had to run are done, and makes the header.
#   first (Ninja): makes the header when it is missing; it is all that the compiles wait for.
# The generated headers of every step are left out of every scan: a step that depended on another
# one's header would make the two depend on each other.
include_guard(GLOBAL)
cmake_policy(PUSH)
cmake_policy(VERSION 3.20)

function(_versiontools_add_rules)
  get_property(steps GLOBAL PROPERTY VERSIONTOOLS_STEPS)
  get_property(folders GLOBAL PROPERTY VERSIONTOOLS_FOLDERS)
  foreach(step IN LISTS steps)
    _versiontools_add_rule(${step} "${folders}")
  endforeach()
endfunction()

# The rules of the step <name>, recorded by _versiontools_add_step; <folders> are the folders of
# every step's headers.
function(_versiontools_add_rule name folders)
  foreach(key IN ITEMS targets folder seed mode number tool FORMAT WORK HEADER TOOL_ARGUMENTS)
    get_property(${key} GLOBAL PROPERTY "VERSIONTOOLS_${name}_${key}")
  endforeach()
  set(script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VersionToolsStep.cmake")
  set(marks "${folder}/committed")
  set(work "${folder}/${WORK}")
  if(mode STREQUAL "SOURCE" AND CMAKE_HOST_WIN32 AND "<WORK>" IN_LIST TOOL_ARGUMENTS)
    set(work "${seed}")
  endif()
  set(stamp "${marks}/${WORK}.stamp")
  set(inputs "${stamp}")
  set(mode_arguments)
  set(take_arguments)
  if(mode STREQUAL "NUMBER")
    _versiontools_number_before(${number} before)
    set(mode_arguments "-DNUMBER=${before}")
    set(inputs "${seed}" "${marks}/${WORK}.number")
  elseif(mode STREQUAL "TREE")
    set(take_arguments "-DTAKEN=${marks}/${WORK}" "-DSTAMP=${stamp}")
    add_custom_command(OUTPUT "${stamp}"
      COMMAND "${CMAKE_COMMAND}" -DACTION=take -DFORMAT=${FORMAT} "-DSEED=${seed}" "-DWORK=${work}"
              ${take_arguments} -P "${script}"
      DEPENDS "${seed}" "${script}"
      VERBATIM)
  else()
    # The byproduct makes Ninja restat the stamp, which a raise alone leaves as it is.
    set(stamp "${marks}/${WORK}.watched")
    set(inputs "${stamp}")
    set(mode_arguments "-DMASKED=${marks}/${WORK}.masked" "-DSTAMP=${stamp}")
    if(NOT CMAKE_HOST_WIN32)
      list(APPEND mode_arguments -DCOUNTER=SOURCE)
    endif()
    add_custom_command(OUTPUT "${stamp}" BYPRODUCTS "${marks}/${WORK}.masked"
      COMMAND "${CMAKE_COMMAND}" -DACTION=watch -DFORMAT=${FORMAT} "-DSEED=${seed}" ${mode_arguments} -P "${script}"
      DEPENDS "${seed}" "${script}"
      VERBATIM)
  endif()
  _versiontools_add_scans("${folder}" "${folder}/scans/${name}" ${HEADER} "${targets}" "${folders}" scans)
  list(TRANSFORM TOOL_ARGUMENTS REPLACE "^<WORK>$" "${work}")
  # Lists inside one argument are joined with $<SEMICOLON>, which a list cannot hold as ";".
  list(JOIN TOOL_ARGUMENTS "$<SEMICOLON>" tool_arguments)
  file(RELATIVE_PATH shown "${CMAKE_BINARY_DIR}" "${folder}/${HEADER}")
  set(run "${CMAKE_COMMAND}" -DFORMAT=${FORMAT} "-DTOOL=${tool}$<SEMICOLON>${tool_arguments}" "-DFOLDER=${folder}"
          "-DHEADER=${HEADER}" "-DWORK=${work}" "-DNAME=${shown}" "-DSEED=${seed}" ${mode_arguments})
  if(CMAKE_GENERATOR MATCHES "Ninja")
    # The first rule runs the tool on the working copy that the take rule writes: after it, not beside it.
    set(taken)
    if(mode STREQUAL "TREE")
      set(taken "${stamp}")
    endif()
    _versiontools_add_ninja_rules(${name} "${folder}/${HEADER}" "${marks}/${HEADER}" "${targets}" "${run}"
                                  "${inputs};${scans};${script}" "${taken}")
    return()
  endif()
  add_custom_command(OUTPUT "${folder}/${HEADER}"
    COMMAND ${run} -DACTION=run -P "${script}"
    DEPENDS ${inputs} ${scans} "${script}"
    VERBATIM)
  # Make builds a target's dependencies before the target: the step before all of its compiles.
  add_custom_target(${name} DEPENDS "${folder}/${HEADER}")
  foreach(target IN LISTS targets)
    add_dependencies(${target} ${name})
  endforeach()
endfunction()

# With Ninja, a compile waits for the step only when it includes the header, as Ninja knows from
# the build before: the targets wait only for a first rule, <marks>.made, which makes <header>
# when it is missing (the first build, or one after a clean). The raise that follows in that build
# leaves the header that the first rule made (<marks>.fresh) as it is; its byproduct makes Ninja
# see that the header did not change.
function(_versiontools_add_ninja_rules name header marks targets run depends taken)
  set(script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VersionToolsStep.cmake")
  add_custom_command(OUTPUT "${header}" BYPRODUCTS "${marks}.raised"
    COMMAND ${run} -DACTION=run "-DFRESH=${marks}.fresh" "-DRAISED=${marks}.raised" -P "${script}"
    DEPENDS ${depends} "${marks}.made"
    VERBATIM)
  add_custom_command(OUTPUT "${marks}.made"
    COMMAND ${run} -DACTION=first "-DFRESH=${marks}.fresh" "-DMADE=${marks}.made" -P "${script}"
    DEPENDS ${taken}
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS "${header}")
  add_custom_target(${name}_first DEPENDS "${marks}.made")
  foreach(target IN LISTS targets)
    add_dependencies(${target} ${name}_first)
  endforeach()
endfunction()

# The compiler that scans sources of <language>: GCC's or Clang's, in <out>; empty for another.
function(_versiontools_scanner language out)
  set(${out} "" PARENT_SCOPE)
  if(CMAKE_${language}_COMPILER_ID MATCHES "GNU|Clang")
    set(${out} "${CMAKE_${language}_COMPILER}" PARENT_SCOPE)
  endif()
endfunction()

# Adds a scan for each source of <targets> (but the headers generated into <folder>), their files
# in <scans> and their stamps in <out>. Without GCC or Clang, the sources written without generator
# expressions stand for themselves.
function(_versiontools_add_scans folder scans header targets folders out)
  _versiontools_scanner(CXX cxx)
  _versiontools_scanner(C c)
  set(stamps)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    list(REMOVE_DUPLICATES sources)
    get_target_property(base ${target} SOURCE_DIR)
    _versiontools_warn_stale("${base}" ${header})
    # The flags of the target's compiles, written once for all its scans; a changed flag scans again.
    set(flags "${scans}/${target}-$<CONFIG>.cmake")
    file(GENERATE OUTPUT "${flags}" CONTENT
"set(INCLUDES [==[$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>]==])
set(DEFINES [==[$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>]==])
set(OPTIONS [==[$<TARGET_PROPERTY:${target},COMPILE_OPTIONS>]==])
set(SKIP [==[${folders}]==])
")
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\$<")
        get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${base}")
        string(FIND "${source}" "${folder}/" in_folder)
        if(in_folder EQUAL 0)
          continue()
        endif()
        get_filename_component(source_dir "${source}" DIRECTORY)
        _versiontools_warn_stale("${source_dir}" ${header})
      endif()
      if(cxx STREQUAL "" AND c STREQUAL "")
        if(NOT source MATCHES "\\$<")
          list(APPEND stamps "${source}")
        endif()
        continue()
      endif()
      _versiontools_add_scan("${scans}/${target}" "${source}" "${base}" "${flags}" "${cxx}" "${c}" stamp)
      list(APPEND stamps "${stamp}")
    endforeach()
  endforeach()
  set(${out} ${stamps} PARENT_SCOPE)
endfunction()

# Adds the scan of one source (a file, or a generator expression of files relative to <base>),
# whose stamp is made in <scans>, in <out>.
function(_versiontools_add_scan scans source base flags cxx c out)
  string(SHA1 id "${source}")
  string(SUBSTRING "${id}" 0 12 id)
  set(depends)
  set(name source)
  if(NOT source MATCHES "\\$<")
    set(depends "${source}")
    get_filename_component(name "${source}" NAME)
  endif()
  set(stamp "${scans}/${name}-${id}")
  set(script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VersionToolsScan.cmake")
  # The depfile names the files as Ninja does, relative to the top build folder, so it needs no
  # rewriting (one process less per scan).
  cmake_policy(PUSH)
  cmake_policy(SET CMP0116 OLD)
  add_custom_command(OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" "-DCXX=${cxx}" "-DC=${c}" "-DSOURCES=${source}" "-DBASE=${base}" "-DFLAGS=${flags}"
            "-DSTAMP=${stamp}" "-DTOP=${CMAKE_BINARY_DIR}" "-DDEPFILE=${stamp}.d" -P "${script}"
    DEPENDS ${depends} "${flags}" "${script}"
    DEPFILE "${stamp}.d"
    COMMENT "Scanning ${name} for its headers"
    VERBATIM)
  cmake_policy(POP)
  set(${out} "${stamp}" PARENT_SCOPE)
endfunction()

# A stale header beside a source is found before the generated one by #include "...".
function(_versiontools_warn_stale folder header)
  get_property(warned GLOBAL PROPERTY VERSIONTOOLS_WARNED)
  if(EXISTS "${folder}/${header}" AND NOT "${folder}/${header}" IN_LIST warned)
    set_property(GLOBAL APPEND PROPERTY VERSIONTOOLS_WARNED "${folder}/${header}")
    message(WARNING "${folder}/${header} hides the generated header from every source beside it "
                    "that includes it with quotes; delete it")
  endif()
endfunction()

cmake_policy(POP)
