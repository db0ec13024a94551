# What `cmake --install`, the Debian packages and the Windows zip deliver: the programs, their
# documentation and a CMake package (VersionToolsConfig.cmake) with imported programs and the two
# version-header functions. Nothing of the tests is installed.
#
# Each program is an install component named after its Debian package, so that Buildmark can be
# installed without Vernick's toolkit. The CMake package itself belongs to buildmark; vernick adds
# only its imported target to it.
#
# On Windows the layout is a Windows one: bin/ with the programs, README.md and LICENSE once at the
# top with the pages of docs/, and the CMake package in cmake/, where find_package looks under a prefix
# on Windows (and the prefix of bin/ is found through PATH); no man pages, no Debian changelog or
# copyright.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(vt_doc_sources ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE)
if(WIN32)
  set(VT_PACKAGE_DIR cmake)
  install(FILES ${vt_doc_sources} DESTINATION . COMPONENT buildmark)
  # The README's links lead into docs/: its pages and pictures come along (the man pages are troff).
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION docs COMPONENT buildmark
          FILES_MATCHING PATTERN "*.md" PATTERN "*.png" PATTERN man EXCLUDE)
else()
  set(VT_PACKAGE_DIR lib/cmake/VersionTools)
  # Debian wants man pages and changelogs compressed, with no time stamp in the gzip header so that the
  # same source gives the same package.
  find_program(VT_GZIP gzip REQUIRED)
  function(vt_gzip source target)
    execute_process(COMMAND ${VT_GZIP} -9 -n -c ${source} OUTPUT_FILE ${target} COMMAND_ERROR_IS_FATAL ANY)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  endfunction()
  vt_gzip(${PROJECT_SOURCE_DIR}/cmake/debian/changelog ${PROJECT_BINARY_DIR}/changelog.gz)
endif()

# One program: its executable in build/bin, its exported target and, but on Windows, its man page and
# its documentation folder, all in the component `package`.
function(vt_install_program program package)
  set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VT_PROGRAM_DIR})
  install(TARGETS ${program} EXPORT VersionTools${program}Targets
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${package})
  install(EXPORT VersionTools${program}Targets NAMESPACE VersionTools::
          DESTINATION ${VT_PACKAGE_DIR} COMPONENT ${package})
  if(WIN32)
    return()
  endif()

  vt_gzip(${PROJECT_SOURCE_DIR}/docs/man/${program}.1 ${PROJECT_BINARY_DIR}/${program}.1.gz)
  install(FILES ${PROJECT_BINARY_DIR}/${program}.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${package})

  # `copyright` is the licence under the name that Debian looks for.
  set(doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package})
  install(FILES ${vt_doc_sources} ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${doc} COMPONENT ${package})
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${doc} RENAME copyright COMPONENT ${package})
  # The README's links lead into docs/; the man pages are installed as such.
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${doc}/docs COMPONENT ${package}
          FILES_MATCHING PATTERN "*.md" PATTERN "*.png" PATTERN man EXCLUDE)
endfunction()

vt_install_program(Buildmark buildmark)
if(VT_VERNICK)
  vt_install_program(Vernick vernick)
endif()
if(TARGET VernickConsole)
  # Beside Vernick.exe, which it starts, in the build tree as once installed.
  set_target_properties(VernickConsole PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VT_PROGRAM_DIR})
  install(TARGETS VernickConsole RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT vernick)
endif()

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/VersionToolsConfig.cmake.in
  ${PROJECT_BINARY_DIR}/VersionToolsConfig.cmake INSTALL_DESTINATION ${VT_PACKAGE_DIR} NO_SET_AND_CHECK_MACRO)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VersionToolsConfigVersion.cmake
  COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES
  ${PROJECT_BINARY_DIR}/VersionToolsConfig.cmake
  ${PROJECT_BINARY_DIR}/VersionToolsConfigVersion.cmake
  ${CMAKE_CURRENT_LIST_DIR}/VersionToolsFunctions.cmake
  ${CMAKE_CURRENT_LIST_DIR}/VersionToolsGraph.cmake
  ${CMAKE_CURRENT_LIST_DIR}/VersionToolsStep.cmake
  ${CMAKE_CURRENT_LIST_DIR}/VersionToolsBytes.cmake
  ${CMAKE_CURRENT_LIST_DIR}/VersionToolsScan.cmake
  DESTINATION ${VT_PACKAGE_DIR} COMPONENT buildmark)
# The steps' shell half on a POSIX host, which a Windows host, without a POSIX shell, does not run.
if(NOT WIN32)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/VersionToolsMake.sh DESTINATION ${VT_PACKAGE_DIR} COMPONENT buildmark)
endif()
