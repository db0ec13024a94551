# Debian packages, one per program: `cpack -G DEB` in the build folder (or the `package` target).
# buildmark needs only the C library, so build servers can have it without Vernick's toolkit; it
# also carries the CMake package, to which vernick adds its program. Both are built from one source
# package, versiontools, and carry its version. Their dependencies come from dpkg-shlibdeps.
# On Windows, `cpack` makes the zip of the Windows layout (see Install.cmake) instead.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
endif()
set(CPACK_PACKAGE_NAME versiontools)
set(CPACK_PACKAGE_VENDOR "Zyl Software")
set(CPACK_PACKAGE_CONTACT "Zyl Software <packages@zyl-software.example>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL buildmark)
if(VT_VERNICK)
  list(APPEND CPACK_COMPONENTS_ALL vernick)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE versiontools)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_BUILDMARK_PACKAGE_NAME buildmark)
set(CPACK_COMPONENT_BUILDMARK_DESCRIPTION "build number and version header for C and C++ projects
Buildmark keeps a project's build information (company, product, copyright,
version numbers, build number and build date) in a key/value configuration
file. Each 'Buildmark -i' raises the build number, stamps the date and writes
a header of #define lines for C, C++ and resource scripts.
.
The package also holds the CMake package VersionTools, whose functions run
the step once per build of a target.")

set(CPACK_DEBIAN_VERNICK_PACKAGE_NAME vernick)
set(CPACK_COMPONENT_VERNICK_DEPENDS buildmark)
set(CPACK_COMPONENT_VERNICK_DESCRIPTION "semantic version and C++17 version header, with a dialog
Vernick keeps a project's semantic version, build number, build date and
three texts in version.xml. Each run raises the build number (and, on
switches, the major, minor or patch number) and, unless told to be silent,
shows a dialog to review and edit the values; with --release it writes
version.h, a header of static constexpr constants.")

# vernick's dialog module is private (lib/vernick/, loaded by its path), but CPack gives a package
# with a shared object under lib/ maintainer scripts that run ldconfig: a script run after the
# packages are made takes them out again.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianNoLdconfig.cmake)

include(CPack)
