# The build rules of the version steps, made at the end of the top directory, when the sources of
# targets of every directory are known. A step is these rules:
#   scans: one per source of the targets (with GCC or Clang), which lists the headers that the
#     source includes in its own depfile and touches its stamp. It runs when its source or one of
#     those headers has changed, in parallel with the compiles, so a change costs one scan.
#   take (COUNTER TREE): brings the working copy up to date with the committed file.
#   raise: runs the tool once the scans that had to run are done, and makes the header.
#   first (Ninja): makes the header when it is missing; it is all that the compiles wait for.
# The generated headers of every step are left out of every scan, which finds empty stand-ins in
# their place: a step that depended on another one's header would make the two depend on each other.
# With make, a target's compiles can only wait for whole targets: they wait for the step's target,
# scans and raise, since the raise needs the scans that had to run to know whether to raise. There, on
# a POSIX host, a scan reads the depfile of its source's last compile instead of running the
# preprocessor (see VersionToolsMake.sh), and the raise runs only on a change that a scan counted.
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
  _versiontools_tool_command("${tool}" "${TOOL_ARGUMENTS}" "${work}" tool_line)
  file(RELATIVE_PATH shown "${CMAKE_BINARY_DIR}" "${folder}/${HEADER}")
  # How the take and the run run the tool.
  set(tool_command "-DTOOL=${tool_line}" "-DFOLDER=${folder}" "-DHEADER=${HEADER}" "-DNAME=${shown}")
  set(stamp "${marks}/${WORK}.stamp")
  set(inputs "${stamp}")
  file(RELATIVE_PATH seed_shown "${CMAKE_SOURCE_DIR}" "${seed}")
  set(mode_arguments)
  set(take_arguments)
  if(mode STREQUAL "NUMBER")
    set(mode_arguments "-DNUMBER=${number}")
    set(inputs "${seed}" "${marks}/${WORK}.number")
  elseif(mode STREQUAL "TREE")
    set(take_arguments "-DTAKEN=${marks}/${WORK}" "-DSTAMP=${stamp}" ${tool_command})
    _versiontools_comment("Taking ${seed_shown}" comment)
    add_custom_command(OUTPUT "${stamp}"
      COMMAND "${CMAKE_COMMAND}" -DACTION=take -DFORMAT=${FORMAT} "-DSEED=${seed}" "-DWORK=${work}"
              ${take_arguments} -P "${script}"
      DEPENDS "${seed}" "${script}"
      COMMENT "${comment}"
      VERBATIM)
  else()
    # The byproduct makes Ninja restat the stamp, which a raise alone leaves as it is.
    set(stamp "${marks}/${WORK}.watched")
    set(inputs "${stamp}")
    set(mode_arguments "-DMASKED=${marks}/${WORK}.masked" "-DSTAMP=${stamp}")
    if(NOT CMAKE_HOST_WIN32)
      list(APPEND mode_arguments -DCOUNTER=SOURCE)
    endif()
    _versiontools_comment("Watching ${seed_shown}" comment)
    add_custom_command(OUTPUT "${stamp}" BYPRODUCTS "${marks}/${WORK}.masked"
      COMMAND "${CMAKE_COMMAND}" -DACTION=watch -DFORMAT=${FORMAT} "-DSEED=${seed}" ${mode_arguments} -P "${script}"
      DEPENDS "${seed}" "${script}"
      COMMENT "${comment}"
      VERBATIM)
  endif()
  set(changed "${marks}/${WORK}.changed")
  # Where make's depend pass keeps its merge of the scans' depfiles.
  set(merged "")
  if(NOT CMAKE_GENERATOR MATCHES "Ninja")
    set(merged "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir/compiler_depend.internal")
  endif()
  _versiontools_add_scans("${folder}" "${folder}/scans/${name}" ${HEADER} "${targets}" "${folders}" "${changed}"
                          "${merged}" scans counted)
  set(run "${CMAKE_COMMAND}" -DFORMAT=${FORMAT} ${tool_command} "-DWORK=${work}" "-DSEED=${seed}" ${mode_arguments})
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
  # No comment: the step prints its own line.
  if(CMAKE_HOST_WIN32)
    set(raised "${folder}/${HEADER}")
    add_custom_command(OUTPUT "${raised}"
      COMMAND ${run} -DACTION=run -P "${script}"
      DEPENDS ${inputs} ${scans} "${script}"
      COMMENT ""
      VERBATIM)
  else()
    # Make runs this after every scan that ran, and again after one that only read a new compile's
    # list; the header changes only when there was something to count.
    set(raised "${marks}/${HEADER}.checked")
    set(make_script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VersionToolsMake.sh")
    set(raise ${run} -DACTION=run -P "${script}")
    if(mode STREQUAL "TREE")
      # The tree's own count needs no cmake, whose start would be most of the raise.
      _versiontools_tool_words("${tool}" "${TOOL_ARGUMENTS}" "${work}" tool_words)
      set(raise run ${FORMAT} "${shown}" "${seed}" "${work}" "${folder}" "${HEADER}" ${tool_words})
    endif()
    add_custom_command(OUTPUT "${raised}"
      COMMAND sh "${make_script}" raise "${raised}" "${changed}" "${folder}/${HEADER}" ${inputs} ${counted}
              "${script}" -- ${raise}
      DEPENDS ${inputs} ${scans} "${script}" "${make_script}"
      COMMENT ""
      VERBATIM)
  endif()
  # Make builds a target's dependencies before the target: the step before all of its compiles.
  add_custom_target(${name} DEPENDS "${raised}")
  set_property(TARGET ${name} APPEND PROPERTY ADDITIONAL_CLEAN_FILES "${folder}/${HEADER}")
  foreach(target IN LISTS targets)
    add_dependencies(${target} ${name})
  endforeach()
endfunction()

# With Ninja, a compile waits for the step only when it includes the header, as Ninja knows from
# the build before: the targets wait only for a first rule, <marks>.made, which makes <header>
# when it is missing (the first build, or one after a clean). The raise that follows in that build
# leaves the header that the first rule made (<marks>.fresh) as it is; its byproduct makes Ninja
# see that the header did not change. Its other byproduct, <marks>.waited, is made once and never
# changes: a compile that depends on it waits for the raise, and is not rebuilt by it.
function(_versiontools_add_ninja_rules name header marks targets run depends taken)
  set(script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VersionToolsStep.cmake")
  add_custom_command(OUTPUT "${header}" BYPRODUCTS "${marks}.raised" "${marks}.waited"
    COMMAND ${run} -DACTION=run "-DFRESH=${marks}.fresh" "-DRAISED=${marks}.raised" "-DWAITED=${marks}.waited"
            -P "${script}"
    DEPENDS ${depends} "${marks}.made"
    VERBATIM)
  add_custom_command(OUTPUT "${marks}.made"
    COMMAND ${run} -DACTION=first "-DFRESH=${marks}.fresh" "-DMADE=${marks}.made" -P "${script}"
    DEPENDS ${taken}
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS "${header}")
  add_custom_target(${name}_first DEPENDS "${marks}.made")
  _versiontools_ninja_reads("${header}" readable)
  if(NOT readable)
    list(JOIN targets ", " names)
    message(WARNING "${header}: this Ninja cannot read the header's path in a depfile, so every build "
                    "raises the number and compiles ${names} again; a build folder whose path holds none of "
                    "' \" & ? * | ^ ` builds as usual")
  endif()
  foreach(target IN LISTS targets)
    add_dependencies(${target} ${name}_first)
    _versiontools_pin_compiles(${target} ${name} "${header}" "${marks}.waited" ${readable})
  endforeach()
endfunction()

# Whether Ninja reads <file> in a depfile, in <out>: its depfile reader ends a name at a character
# that it does not take (before Ninja 1.13 among them ' " & ?), and the compiles then lose the file.
function(_versiontools_ninja_reads file out)
  get_property(version GLOBAL PROPERTY VERSIONTOOLS_NINJA_VERSION)
  if(version STREQUAL "")
    execute_process(COMMAND "${CMAKE_MAKE_PROGRAM}" --version OUTPUT_VARIABLE version
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    set_property(GLOBAL PROPERTY VERSIONTOOLS_NINJA_VERSION "${version}")
  endif()
  # (< and > stop the configure before, and ; splits the path as a list.)
  set(unread "[*|^`]")
  if(version VERSION_LESS 1.13)
    set(unread "[*|^`'\"&?]")
  endif()
  set(reads TRUE)
  if(file MATCHES "${unread}")
    set(reads FALSE)
  endif()
  set(${out} ${reads} PARENT_SCOPE)
endfunction()

# Pins the compiles of <target> whose inclusion of <header> Ninja cannot know from their depfiles:
# - Ninja before CMake 3.31 reads no depfile of a compile whose object's path the shell needs
#   quoted (a blank in the target's folder, a "#" in a source's name): the quotes are taken as part
#   of the depfile's name. Such a compile depends on the header by name instead, and is rebuilt on
#   each raise; so is every compile of <target> when Ninja cannot read the header's path in a
#   depfile (<readable> false).
# - In a tree that has built the header, or one of several configurations, a compile whose object
#   is not there for each configuration (a source new to the target or moved, or one whose every
#   compile has failed) has no depfile yet, and could read the header from before while the raise
#   rewrites it: it depends on <waited>, and waits for the raise. So that a unity build's new batch
#   and a new precompiled header wait too, the compiles of a unity build, and of a target whose
#   precompiled header is not there for each configuration or comes from another target, wait for
#   the whole step, <step>.
# A generator expression gives the property to each existing or generated file that it names,
# whichever it picks.
function(_versiontools_pin_compiles target step header waited readable)
  set(built FALSE)
  # A configuration's first build in a tree of several may follow a raise: it starts as if built.
  get_property(multiple GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(EXISTS "${header}" OR multiple)
    set(built TRUE)
    get_target_property(unity ${target} UNITY_BUILD)
    get_target_property(precompiled ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    # The precompiled header's compile, for each configuration (GCC's .gch, Clang's .pch).
    set(compiled TRUE)
    if(precompiled)
      get_target_property(binary ${target} BINARY_DIR)
      _versiontools_configurations(configurations)
      foreach(configuration IN LISTS configurations)
        file(GLOB made "${binary}/CMakeFiles/${target}.dir/${configuration}/cmake_pch.*ch")
        if(NOT made)
          set(compiled FALSE)
        endif()
      endforeach()
    endif()
    if(unity OR reused OR NOT compiled)
      add_dependencies(${target} ${step})
      set(built FALSE)
    endif()
  endif()
  if(readable AND NOT CMAKE_VERSION VERSION_LESS 3.31 AND NOT built)
    return()
  endif()
  get_target_property(base ${target} SOURCE_DIR)
  get_target_property(binary ${target} BINARY_DIR)
  file(RELATIVE_PATH folder "${CMAKE_BINARY_DIR}" "${binary}")
  get_filename_component(header_folder "${header}" DIRECTORY)
  get_target_property(listed ${target} SOURCES)
  _versiontools_names("${listed}" names)
  set(sources)
  foreach(name IN LISTS names)
    get_filename_component(name "${name}" ABSOLUTE BASE_DIR "${base}")
    get_source_file_property(generated "${name}" TARGET_DIRECTORY ${target} GENERATED)
    if(generated OR (EXISTS "${name}" AND NOT IS_DIRECTORY "${name}"))
      list(APPEND sources "${name}")
    endif()
  endforeach()
  foreach(source IN LISTS sources)
    _versiontools_own_source("${source}" "${base}" "${header_folder}" source)
    if(source STREQUAL "")
      continue()
    endif()
    # The object's name as CMake makes it, which turns blanks into "_"; what else is not plain
    # is taken to be quoted.
    file(RELATIVE_PATH named "${base}" "${source}")
    if(named MATCHES "^\\.\\./")
      set(named "${source}")
    endif()
    string(REPLACE " " "_" named "${named}")
    if(NOT readable OR (CMAKE_VERSION VERSION_LESS 3.31 AND "${folder}/${named}" MATCHES "[^A-Za-z0-9_./+-]"))
      set_property(SOURCE "${source}" TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS "${header}")
    elseif(built AND source MATCHES "\\.(c|C|cc|cp|cpp|CPP|cxx|c\\+\\+)$")
      # Most objects are where a source in the target's folder puts them, for one configuration.
      set(compiled TRUE)
      if(multiple OR NOT EXISTS "${binary}/CMakeFiles/${target}.dir/${named}${CMAKE_CXX_OUTPUT_EXTENSION}")
        _versiontools_compiled(${target} "${source}" "${base}" "${binary}" compiled)
      endif()
      if(NOT compiled)
        set_property(SOURCE "${source}" TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS "${waited}")
      endif()
    endif()
  endforeach()
endfunction()

# Whether <target>'s object of <source> (a C or C++ file of <target>, whose folder is <base> and
# build folder <binary>) is there for each configuration, in <out>. CMake names the object after
# the source's path relative to <base>, or to <binary>, or after its whole path ("../" written
# "__/", blanks "_"), with the source's name and the object's extension, or that extension in
# place of the source's; an object of another name (a long path's, put in a folder of a hash)
# counts as missing.
function(_versiontools_compiled target source base binary out)
  set(names)
  foreach(folder IN ITEMS "${base}" "${binary}")
    file(RELATIVE_PATH name "${folder}" "${source}")
    string(REGEX REPLACE "^(\\.\\./)+" "" inside "${name}")
    if(inside STREQUAL name)
      list(APPEND names "${name}")
    endif()
  endforeach()
  file(RELATIVE_PATH name "${base}" "${source}")
  string(REPLACE "../" "__/" name "${name}")
  string(REGEX REPLACE "^/" "" whole "${source}")
  list(APPEND names "${name}" "${whole}")
  set(objects)
  foreach(name IN LISTS names)
    string(REPLACE " " "_" name "${name}")
    get_filename_component(stem "${name}" NAME_WLE)
    get_filename_component(folder "${name}" DIRECTORY)
    if(NOT folder STREQUAL "")
      set(stem "${folder}/${stem}")
    endif()
    foreach(language IN ITEMS CXX C)
      set(extension "${CMAKE_${language}_OUTPUT_EXTENSION}")
      if(NOT extension STREQUAL "")
        list(APPEND objects "${name}${extension}" "${stem}${extension}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES objects)
  _versiontools_configurations(configurations)
  foreach(configuration IN LISTS configurations)
    set(found FALSE)
    foreach(object IN LISTS objects)
      if(EXISTS "${binary}/CMakeFiles/${target}.dir/${configuration}/${object}")
        set(found TRUE)
        break()
      endif()
    endforeach()
    if(NOT found)
      set(${out} FALSE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

# The folders of a target's objects for each configuration, relative to its own, in <out>: "." for
# a generator of one configuration.
function(_versiontools_configurations out)
  set(configurations .)
  get_property(multiple GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multiple)
    set(configurations ${CMAKE_CONFIGURATION_TYPES})
  endif()
  set(${out} ${configurations} PARENT_SCOPE)
endfunction()

# The compiler that scans sources of <language>: GCC's or Clang's, in <out>; empty for another.
function(_versiontools_scanner language out)
  set(${out} "" PARENT_SCOPE)
  if(CMAKE_${language}_COMPILER_ID MATCHES "GNU|Clang")
    set(${out} "${CMAKE_${language}_COMPILER}" PARENT_SCOPE)
  endif()
endfunction()

# The items of <list> in <out>, each generator expression in it as the names that it holds (and
# its words, which name nothing).
function(_versiontools_names list out)
  set(names)
  foreach(item IN LISTS list)
    if(item MATCHES "\\$<")
      string(REGEX MATCHALL "[^$<>:,;]+" held "${item}")
      list(APPEND names ${held})
    else()
      list(APPEND names "${item}")
    endif()
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# What the compiles of <targets> wait for that a scan needs too, in <out>: the files that rules make
# among the sources of the targets and of the project's targets that they link or depend on (a
# rule that makes a source may make a header beside it), and the custom targets that they depend
# on (the steps' own left out), which may make headers. Generator expressions count with each name
# that they hold.
function(_versiontools_made_first targets out)
  get_property(steps GLOBAL PROPERTY VERSIONTOOLS_STEPS)
  set(made)
  set(seen)
  set(queue ${targets})
  while(queue)
    list(POP_FRONT queue target)
    if(NOT TARGET "${target}" OR target IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${target}")
    get_target_property(aliased ${target} ALIASED_TARGET)
    if(aliased)
      list(APPEND queue "${aliased}")
      continue()
    endif()
    get_target_property(imported ${target} IMPORTED)
    get_target_property(type ${target} TYPE)
    string(REGEX REPLACE "_first$" "" step "${target}")
    if(imported OR step IN_LIST steps)
      continue()
    elseif(type STREQUAL "UTILITY")
      list(APPEND made "${target}")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(base ${target} SOURCE_DIR)
    _versiontools_names("${sources}" sources)
    foreach(source IN LISTS sources)
      get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${base}")
      get_source_file_property(generated "${source}" TARGET_DIRECTORY ${target} GENERATED)
      if(generated)
        list(APPEND made "${source}")
      endif()
    endforeach()
    foreach(property IN ITEMS LINK_LIBRARIES INTERFACE_LINK_LIBRARIES MANUALLY_ADDED_DEPENDENCIES)
      get_target_property(linked ${target} ${property})
      if(linked)
        _versiontools_names("${linked}" linked)
        list(APPEND queue ${linked})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES made)
  set(${out} "${made}" PARENT_SCOPE)
endfunction()

# Adds a scan for each source of <targets> (but the headers generated into <folder>), their files
# in <scans>, their stamps in <out>, and in <counted> those whose every run counts a change (all but
# the scans of compiles' depfiles, which touch <changed> for a change). With make, <merged> is the
# depend pass's merge of their depfiles. Without GCC or Clang, the sources written without generator
# expressions stand for themselves.
function(_versiontools_add_scans folder scans header targets folders changed merged out counted)
  _versiontools_scanner(CXX cxx)
  _versiontools_scanner(C c)
  # The scans find an empty stand-in in place of every step's header, a file that stays as it is.
  if(NOT EXISTS "${folder}/scans/standins/${header}")
    file(WRITE "${folder}/scans/standins/${header}" "")
  endif()
  # With Ninja, the scans wait for the headers that rules make and for the custom targets that the
  # targets build first: a scan that ran before them would miss such a header, and every header
  # that the source includes after it, for good. They wait for a file that is made once and never
  # changes, so that a header made again does not run every scan again: the scans that list it do.
  set(waits)
  if(CMAKE_GENERATOR MATCHES "Ninja")
    _versiontools_made_first("${targets}" made)
    if(made)
      set(waits "${scans}/generated")
      add_custom_command(OUTPUT "${waits}"
        COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${folder}/scans/standins/${header}" "${waits}"
        DEPENDS ${made}
        VERBATIM)
    endif()
  endif()
  set(stamps)
  set(counting)
  # What a compile's depfile lists beyond the preprocessor's -MM: the steps' headers, and the system's,
  # whose rules would make make read megabytes of them on every build.
  set(left_out ${folders} ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES} ${CMAKE_C_IMPLICIT_INCLUDE_DIRECTORIES})
  list(REMOVE_DUPLICATES left_out)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    # A precompiled header reaches the compiles without their depfiles' naming it; one given as a
    # file is scanned as a header of the target (those in <> or quotes are the compiler's to find).
    get_target_property(precompiled ${target} PRECOMPILE_HEADERS)
    foreach(file IN LISTS precompiled)
      if(IS_ABSOLUTE "${file}" AND NOT file MATCHES "\\$<")
        list(APPEND sources "${file}")
      endif()
    endforeach()
    list(REMOVE_DUPLICATES sources)
    get_target_property(base ${target} SOURCE_DIR)
    get_target_property(binary ${target} BINARY_DIR)
    _versiontools_warn_stale("${base}" ${header})
    _versiontools_scan_flags(${target} "${folders}" flags)
    # The flags written once for all the target's scans, which make (unlike Ninja) does not run
    # again for a changed command: a changed flag scans again. A file for each language, which flags
    # of $<COMPILE_LANGUAGE:...> can tell apart (the scans' commands leave those out).
    set(written "${scans}/${target}-$<CONFIG>-<LANGUAGE>.flags")
    # Make, unlike Ninja, does not make the folders of a command's files.
    file(MAKE_DIRECTORY "${scans}/${target}")
    string(REPLACE "<LANGUAGE>" "$<COMPILE_LANGUAGE>" each_language "${written}")
    file(GENERATE OUTPUT "${each_language}" CONTENT "$<JOIN:${flags},\n>\n")
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\$<")
        _versiontools_own_source("${source}" "${base}" "${folder}" source)
        if(source STREQUAL "")
          continue()
        endif()
        # Make has no rule here for a file that a rule of another directory makes: the compiles'
        # lists count it, in the build after the one that made it again.
        if(NOT CMAKE_GENERATOR MATCHES "Ninja" AND NOT binary STREQUAL CMAKE_CURRENT_BINARY_DIR)
          get_source_file_property(generated "${source}" TARGET_DIRECTORY ${target} GENERATED)
          if(generated)
            continue()
          endif()
        endif()
        get_filename_component(source_dir "${source}" DIRECTORY)
        _versiontools_warn_stale("${source_dir}" ${header})
      endif()
      _versiontools_object_depfile(${target} "${source}" "${base}" "${binary}" "${cxx}" "${c}" object)
      _versiontools_add_scan("${scans}/${target}" "${source}" "${base}" "${flags}" "${written}" "${cxx}" "${c}"
                             "${object}" "${binary}" "${left_out};--" "${changed}" "${merged}" "${waits}" stamp)
      list(APPEND stamps ${stamp})
      if(object STREQUAL "")
        list(APPEND counting ${stamp})
      endif()
    endforeach()
  endforeach()
  set(${out} ${stamps} PARENT_SCOPE)
  set(${counted} ${counting} PARENT_SCOPE)
endfunction()

# The depfile that make's compile of <source> (a file of <target>, whose folder is <base> and build
# folder <binary>) writes, in <out>, where CMake is sure to put it: a source in <base>, with a name
# that CMake keeps but for its blanks, compiled by GCC or Clang (<cxx>, <c>) on a POSIX host. Empty
# for any other, whose scan runs the preprocessor: one of a unity build, a header, a source outside
# <base> or in <binary>, one whose object's path is long.
function(_versiontools_object_depfile target source base binary cxx c out)
  set(${out} "" PARENT_SCOPE)
  if(CMAKE_GENERATOR MATCHES "Ninja" OR CMAKE_HOST_WIN32 OR source MATCHES "\\$<"
     OR (DEFINED CMAKE_DEPENDS_USE_COMPILER AND NOT CMAKE_DEPENDS_USE_COMPILER))
    return()
  endif()
  if(source MATCHES "\\.c$" AND NOT c STREQUAL "")
    set(language C)
  elseif(source MATCHES "\\.(C|cc|cp|cpp|CPP|cxx|c\\+\\+)$" AND NOT cxx STREQUAL "")
    set(language CXX)
  else()
    return()
  endif()
  get_target_property(unity ${target} UNITY_BUILD)
  get_source_file_property(header_only "${source}" TARGET_DIRECTORY ${target} HEADER_FILE_ONLY)
  if(unity OR header_only OR DEFINED CMAKE_${language}_OUTPUT_EXTENSION_REPLACE)
    return()
  endif()
  file(RELATIVE_PATH named "${base}" "${source}")
  string(FIND "${source}" "${binary}/" in_binary)
  if(named MATCHES "^\\.\\./" OR (in_binary EQUAL 0 AND NOT binary STREQUAL base))
    return()
  endif()
  string(REPLACE " " "_" named "${named}")
  set(object "${binary}/CMakeFiles/${target}.dir/${named}${CMAKE_${language}_OUTPUT_EXTENSION}")
  # CMake puts an object of a long path (against CMAKE_OBJECT_PATH_MAX) in a folder of a hash.
  string(LENGTH "${object}" length)
  if(NOT named MATCHES "^[A-Za-z0-9_./+-]+$" OR length GREATER 250)
    return()
  endif()
  set(${out} "${object}.d" PARENT_SCOPE)
endfunction()

# The preprocessor's flags of <target>'s compiles, generator expressions to give the command with
# COMMAND_EXPAND_LISTS, in <out>: the steps' folders (<folders>) are left off the include path, and
# the folders of their headers' stand-ins take their place, so that no depfile names a header that
# a step makes (a step would then depend on itself, or on another one's header). Options that
# CMake splits ("SHELL:...") are left out.
function(_versiontools_scan_flags target folders out)
  get_target_property(directories ${target} INCLUDE_DIRECTORIES)
  set(flags)
  set(skip)
  foreach(folder IN LISTS folders)
    if(folder IN_LIST directories)
      list(APPEND flags "-I${folder}/scans/standins")
    endif()
    string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" folder "${folder}")
    list(APPEND skip "${folder}")
  endforeach()
  list(REMOVE_DUPLICATES flags)
  list(JOIN skip "|" skip)
  # ">" first: the comma's escape holds one.
  string(REPLACE ">" "$<ANGLE-R>" skip "${skip}")
  string(REPLACE "," "$<COMMA>" skip "${skip}")
  set(includes "$<FILTER:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,EXCLUDE,^(${skip})$>")
  set(definitions "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
  list(APPEND flags "$<$<BOOL:${includes}>:-I$<JOIN:${includes},$<SEMICOLON>-I>>"
                    "$<$<BOOL:${definitions}>:-D$<JOIN:${definitions},$<SEMICOLON>-D>>"
                    "$<FILTER:$<TARGET_PROPERTY:${target},COMPILE_OPTIONS>,EXCLUDE,^SHELL:>")
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()

# Adds the scan of one source (a file, or a generator expression of files relative to <base>),
# whose stamp is made in <scans>, in <out>: the preprocessor lists the headers that the source
# includes (-MM) with <flags> in its depfile, under the stamp's name as Ninja knows it, relative to
# the top build folder. A source that the preprocessor cannot read (its compile will say why)
# counts with the files still there of the list that the compiler left (GCC), or alone. A file
# that neither compiler takes stands for itself. With <object>, the depfile of the source's
# compile in <binary>, that file's list serves instead, but for the files in <folders> (then
# "--"). With make, a new list removes <merged> (see VersionToolsMake.sh): the preprocessor's
# always. The scan runs after <waits>, files that it depends on.
function(_versiontools_add_scan scans source base flags written cxx c object binary folders changed merged waits
                                out)
  string(SHA1 id "${source}")
  string(SUBSTRING "${id}" 0 12 id)
  set(name source)
  set(compiler "${cxx}")
  set(languages CXX C)
  set(depends)
  if(NOT source MATCHES "\\$<")
    set(depends "${source}")
    get_filename_component(name "${source}" NAME)
    set(languages CXX)
    if(source MATCHES "\\.c$" AND NOT c STREQUAL "" OR cxx STREQUAL "")
      set(compiler "${c}")
      set(languages C)
    endif()
    # C, C++ and Objective-C sources and headers.
    if(compiler STREQUAL "" OR NOT source MATCHES
       "\\.(c|C|cc|cp|cpp|CPP|cxx|c\\+\\+|h|H|hh|hpp|hxx|h\\+\\+|inl|ipp|tcc|ixx|cppm|m|mm)$")
      set(${out} "${source}" PARENT_SCOPE)
      return()
    endif()
  elseif(cxx STREQUAL "" AND c STREQUAL "")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  # CMake takes no "#" in a rule's file, and make's depfiles no blank in its target.
  string(REGEX REPLACE "[^A-Za-z0-9_.+-]" "_" stamp_name "${name}")
  set(stamp "${scans}/${stamp_name}-${id}")
  file(RELATIVE_PATH named "${CMAKE_BINARY_DIR}" "${stamp}")
  # As -MQ quotes it for make and Ninja.
  string(REPLACE "$" "$$" target "${named}")
  string(REGEX REPLACE "([ #])" "\\\\\\1" target "${target}")
  # The flags of the languages that the scan may take.
  set(flag_files)
  foreach(language IN LISTS languages)
    string(TOLOWER ${language} scanner)
    if(NOT "${${scanner}}" STREQUAL "")
      string(REPLACE "<LANGUAGE>" "${language}" file "${written}")
      list(APPEND flag_files "${file}")
    endif()
  endforeach()
  if(NOT object STREQUAL "")
    set(script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VersionToolsMake.sh")
    set(command sh "${script}" scan "${stamp}" "${target}" "${source}" "${object}" "${changed}" "${merged}"
                "${binary}" ${folders} ${flag_files})
    list(APPEND depends "${script}")
    set(expand)
  elseif(source MATCHES "\\$<" OR CMAKE_HOST_WIN32)
    # The script finds the files of the expression, and runs without a POSIX shell.
    set(script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VersionToolsScan.cmake")
    list(JOIN flags "$<SEMICOLON>" flags)
    set(command "${CMAKE_COMMAND}" "-DCXX=${cxx}" "-DC=${c}" "-DSOURCES=${source}" "-DBASE=${base}"
                "-DTOP=${CMAKE_BINARY_DIR}" "-DFLAGS=${flags}" "-DTARGET=${target}" "-DSTAMP=${stamp}"
                "-DDEPFILE=${stamp}.d" "-DMERGED=${merged}" -P "${script}")
    list(APPEND depends "${script}")
    set(expand)
  else()
    # One process but for a source that cannot be read: GCC leaves its last list (a header is
    # missing), which keeps the files still there, or writes it whole (an #error).
    set(command "${compiler}" ${flags} -MM -MQ "${named}" -MF "${stamp}.d" "${source}" 2> /dev/null
                || sh "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VersionToolsMake.sh" kept "${stamp}.d" "${target}"
        COMMAND : > "${stamp}")
    list(APPEND depends "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VersionToolsMake.sh")
    if(NOT merged STREQUAL "")
      list(APPEND command COMMAND rm -f "${merged}")
    endif()
    set(expand COMMAND_EXPAND_LISTS)
  endif()
  # The depfile names the files as Ninja does, so it needs no rewriting.
  _versiontools_comment("Scanning ${name} for its headers" comment)
  cmake_policy(PUSH)
  cmake_policy(SET CMP0116 OLD)
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${command}
    DEPENDS ${depends} ${flag_files} ${waits}
    DEPFILE "${stamp}.d"
    COMMENT "${comment}"
    VERBATIM ${expand})
  cmake_policy(POP)
  set(${out} "${stamp}" PARENT_SCOPE)
endfunction()

# The absolute path of <source> (relative to <base>) in <out>, or nothing for a file that is not the
# target's own to count: a header that a step makes in <folder>, or an object of another target (a
# precompiled header's too), which is theirs to rebuild.
function(_versiontools_own_source source base folder out)
  get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${base}")
  string(FIND "${source}" "${folder}/" in_folder)
  if(in_folder EQUAL 0 OR source MATCHES "\\.(o|obj|gch|pch)$")
    set(source "")
  endif()
  set(${out} "${source}" PARENT_SCOPE)
endfunction()

# The comment of a step's command, in <out>: <text> with Ninja, none with make, which starts a cmake
# to print each comment (one for every scan), where the step prints its own line.
function(_versiontools_comment text out)
  if(NOT CMAKE_GENERATOR MATCHES "Ninja")
    set(text "")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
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
