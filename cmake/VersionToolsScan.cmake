# Scans the sources of one scan of a version step that a shell command cannot: those of a generator
# expression (SOURCES, relative to BASE), and any on a host without a POSIX shell. Writes DEPFILE,
# a rule of TARGET (the stamp as the build names it) on the headers that each source includes as
# the preprocessor lists them (-MM) with the compiles' FLAGS, and touches STAMP. A
# source that the preprocessor cannot read counts alone (its compile will say why).
#   cmake -DCXX=<compiler> -DC=<compiler> -DSOURCES=<files> -DBASE=<folder> -DTOP=<top build folder>
#         -DFLAGS=<list> -DTARGET=<name> -DSTAMP=<file> -DDEPFILE=<file> -DMERGED=<file or nothing>
#         -P VersionToolsScan.cmake
# MERGED, make's merge of the step's depfiles, is removed: CMake (before 4.0) would add the new list
# to the one it merged before.
cmake_minimum_required(VERSION 3.20)

set(rule "${TARGET}:")
foreach(source IN LISTS SOURCES)
  get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${BASE}")
  # Objects of other targets (a precompiled header's too) are theirs to rebuild.
  if(source MATCHES "\\.(o|obj|gch|pch)$")
    continue()
  endif()
  set(compiler "${CXX}")
  if(source MATCHES "\\.c$" AND NOT C STREQUAL "" OR CXX STREQUAL "")
    set(compiler "${C}")
  endif()
  set(status 1)
  if(source MATCHES "\\.(c|C|cc|cp|cpp|CPP|cxx|c\\+\\+|h|H|hh|hpp|hxx|h\\+\\+|inl|ipp|tcc|ixx|cppm|m|mm)$")
    execute_process(COMMAND "${compiler}" ${FLAGS} -MM -MQ x -MF "${DEPFILE}.part" "${source}"
                    OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE status)
  endif()
  if(status EQUAL 0)
    # "x: source.cpp a.h \<newline> b.h": all but the target.
    file(READ "${DEPFILE}.part" part)
    string(SUBSTRING "${part}" 2 -1 part)
    string(STRIP "${part}" part)
    string(APPEND rule " \\\n ${part}")
  else()
    # As the build names the file: relative to the top build folder when it lies there.
    string(FIND "${source}" "${TOP}/" in_top)
    if(in_top EQUAL 0)
      file(RELATIVE_PATH source "${TOP}" "${source}")
    endif()
    string(REPLACE "$" "$$" source "${source}")
    string(REGEX REPLACE "([ #])" "\\\\\\1" source "${source}")
    string(APPEND rule " \\\n ${source}")
  endif()
endforeach()
file(REMOVE "${DEPFILE}.part")
file(WRITE "${DEPFILE}" "${rule}\n")
if(NOT MERGED STREQUAL "")
  file(REMOVE "${MERGED}")
endif()
file(TOUCH "${STAMP}")
