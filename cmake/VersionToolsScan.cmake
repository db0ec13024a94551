# Scans one source of a version step for the headers that it includes: writes DEPFILE, a rule of
# STAMP on the sources and those headers, and touches STAMP, so that the build scans again (and
# raises the version) when one of them changes. The compiler's preprocessor finds the headers
# (-MM -MG) with the target's flags; the headers of every version step (the folders in SKIP) and
# headers not made yet are left out, and a source that the preprocessor cannot read counts alone
# (its compile will say why). This script is listed too, so that the depfile is never empty (Ninja
# would take it for a missing one).
#   cmake -DCXX=<compiler> -DC=<compiler> -DSOURCES=<files> -DBASE=<folder of relative sources> -DTOP=<top build folder>
#         -DFLAGS=<file setting INCLUDES, DEFINES, OPTIONS and SKIP> -DSTAMP=<file> -DDEPFILE=<file>
#         -P VersionToolsScan.cmake
cmake_minimum_required(VERSION 3.20)

include("${FLAGS}")
set(flags)
foreach(folder IN LISTS INCLUDES)
  if(NOT folder IN_LIST SKIP)
    list(APPEND flags "-I${folder}")
  endif()
endforeach()
foreach(definition IN LISTS DEFINES)
  list(APPEND flags "-D${definition}")
endforeach()
list(APPEND flags ${OPTIONS})

# Whether file lies in one of the version steps' folders.
function(generated file out)
  foreach(folder IN LISTS SKIP)
    string(FIND "${file}" "${folder}/" at)
    if(at EQUAL 0)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# The files that the compiler's rule for source lists, in out.
function(included compiler source out)
  set(${out} "" PARENT_SCOPE)
  execute_process(COMMAND "${compiler}" -MM -MG ${flags} "${source}"
                  OUTPUT_VARIABLE rule ERROR_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    return()
  endif()
  string(ASCII 1 blank)  # stands for an escaped blank while the rule is split at the others
  # "source.o: source.cpp a.h \<newline> b.h", where a blank inside a name is written "\ ".
  string(REGEX REPLACE "^[^:]*: " "" rule "${rule}")
  string(REPLACE "\\\n" " " rule "${rule}")
  string(REPLACE "\\ " "${blank}" rule "${rule}")
  string(REGEX MATCHALL "[^ \t\n]+" names "${rule}")
  set(files)
  foreach(file IN LISTS names)
    string(REPLACE "${blank}" " " file "${file}")
    get_filename_component(file "${file}" ABSOLUTE)
    generated("${file}" skip)
    if(NOT skip AND EXISTS "${file}")
      list(APPEND files "${file}")
    endif()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

set(files "${CMAKE_CURRENT_LIST_FILE}")
foreach(source IN LISTS SOURCES)
  get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${BASE}")
  # Objects of other targets are theirs to rebuild.
  if(source MATCHES "\\.(o|obj)$")
    continue()
  endif()
  list(APPEND files "${source}")
  set(compiler "${CXX}")
  if(source MATCHES "\\.c$" AND NOT C STREQUAL "" OR CXX STREQUAL "")
    set(compiler "${C}")
  endif()
  if(source MATCHES "\\.(c|C|cc|cp|cpp|CPP|cxx|c\\+\\+|h|H|hh|hpp|hxx|h\\+\\+|inl|ipp|tcc|ixx|cppm|m|mm)$")
    included("${compiler}" "${source}" headers)
    list(APPEND files ${headers})
  endif()
endforeach()
list(REMOVE_DUPLICATES files)

# A file as the build's rules name it: relative to the top build folder when it lies there, a blank
# written "\ ".
function(rule_name file out)
  string(FIND "${file}" "${TOP}/" in_top)
  if(in_top EQUAL 0)
    file(RELATIVE_PATH file "${TOP}" "${file}")
  endif()
  string(REPLACE " " "\\ " file "${file}")
  set(${out} "${file}" PARENT_SCOPE)
endfunction()

rule_name("${STAMP}" text)
string(APPEND text ":")
foreach(file IN LISTS files)
  rule_name("${file}" file)
  string(APPEND text " \\\n  ${file}")
endforeach()
file(WRITE "${DEPFILE}" "${text}\n")
file(TOUCH "${STAMP}")
