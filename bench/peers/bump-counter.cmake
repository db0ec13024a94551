# The CMake way of a build-number step: read a counter, raise it, write a header.
#   cmake -DDIR=<folder holding build.counter> -P bump-counter.cmake
file(READ "${DIR}/build.counter" BUILD_NUMBER)
string(STRIP "${BUILD_NUMBER}" BUILD_NUMBER)
math(EXPR BUILD_NUMBER "${BUILD_NUMBER} + 1")
file(WRITE "${DIR}/build.counter" "${BUILD_NUMBER}\n")
string(TIMESTAMP BUILD_DATE "%Y-%m-%d %H:%M:%S")
configure_file("${CMAKE_CURRENT_LIST_DIR}/appVersion.h.in" "${DIR}/appVersion.h" @ONLY)
