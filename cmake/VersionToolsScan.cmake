# Writes a version step's depfile: the targets' sources and the headers that they include, so that
# a change to one of them alone runs the step again. The compiler's preprocessor finds them (-MM -MG); the
# generated headers' folder and headers not made yet are left out, and a source that the
# preprocessor cannot read adds nothing (its compile will say why). ALWAYS is listed first, so that
# the depfile never lists nothing (Ninja would take it for a missing one).
#   cmake -DCOMPILER=<gcc or clang> -DOUTPUT=<header> -DDEPFILE=<file> -DFOLDER=<generated headers>
#         -DALWAYS=<file> -DSETS=<n> "-DSOURCES_<i>=<files>" "-DINCLUDES_<i>=<folders>"
#         "-DDEFINES_<i>=<definitions>" "-DOPTIONS_<i>=<compile options>" "-DBASE_<i>=<folder of
#         relative sources>" -P VersionToolsScan.cmake   (one set per target, i < n)
cmake_minimum_required(VERSION 3.20)

set(headers "${ALWAYS}")
string(ASCII 1 blank)  # stands for an escaped blank while the rule is split at the others
math(EXPR last "${SETS} - 1")
foreach(index RANGE ${last})
  set(flags)
  foreach(folder IN LISTS INCLUDES_${index})
    list(APPEND flags "-I${folder}")
  endforeach()
  foreach(definition IN LISTS DEFINES_${index})
    list(APPEND flags "-D${definition}")
  endforeach()

  list(APPEND flags ${OPTIONS_${index}})

  foreach(source IN LISTS SOURCES_${index})
    get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${BASE_${index}}")
    execute_process(COMMAND "${COMPILER}" -MM -MG ${flags} "${source}"
                    OUTPUT_VARIABLE rule ERROR_QUIET RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      continue()
    endif()
    # "source.o: source.cpp a.h \<newline> b.h", where a blank inside a name is written "\ ".
    string(REGEX REPLACE "^[^:]*: " "" rule "${rule}")
    string(REPLACE "\\\n" " " rule "${rule}")
    string(REPLACE "\\ " "${blank}" rule "${rule}")
    string(REGEX MATCHALL "[^ \t\n]+" files "${rule}")
    foreach(file IN LISTS files)
      string(REPLACE "${blank}" " " file "${file}")
      get_filename_component(file "${file}" ABSOLUTE)
      string(FIND "${file}" "${FOLDER}/" in_folder)
      if(in_folder EQUAL 0 OR NOT EXISTS "${file}")
        continue()
      endif()
      list(APPEND headers "${file}")
    endforeach()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES headers)

string(REPLACE " " "\\ " text "${OUTPUT}:")
foreach(header IN LISTS headers)
  string(REPLACE " " "\\ " header "${header}")
  string(APPEND text " \\\n  ${header}")
endforeach()
file(WRITE "${DEPFILE}" "${text}\n")
