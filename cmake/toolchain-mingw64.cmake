# Cross-build for 64-bit Windows with Debian's mingw-w64 toolchain; the programs and tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix flavour of the compiler, whose C++ runtime has std::thread.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program stands alone: the C++ runtime, libgcc and winpthread are linked in, no DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Debian 12 keeps Wine's 64-bit loader off the PATH.
find_program(VT_WINE NAMES wine64 wine HINTS /usr/lib/wine)
if(VT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VT_WINE})
endif()
# How the programs see the build's own paths under Wine: its drive Z: is the host's root.
set(VT_HOST_DRIVE "Z:" CACHE STRING "Drive under which Windows programs see the build's host paths")

# Vernick's wxWidgets (wxMSW) and tinyxml2, static, as scripts/build-windows-deps.sh cross-builds them
# into a cache outside the clone.
if(DEFINED ENV{VT_WINDOWS_DEPS})
  set(vt_windows_deps "$ENV{VT_WINDOWS_DEPS}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(vt_windows_deps "$ENV{XDG_CACHE_HOME}/version-tools/mingw64")
else()
  set(vt_windows_deps "$ENV{HOME}/.cache/version-tools/mingw64")
endif()
set(VT_WINDOWS_DEPS "${vt_windows_deps}" CACHE PATH "wxWidgets and tinyxml2 cross-built for the toolchain")
list(APPEND CMAKE_FIND_ROOT_PATH ${VT_WINDOWS_DEPS})
# The host's wx-config would give the host's toolkit.
set(wxWidgets_CONFIG_EXECUTABLE ${VT_WINDOWS_DEPS}/bin/wx-config CACHE FILEPATH "wx-config of the cross-built toolkit")
