# Brings a version tool's working copy up to date with the committed file that it comes from: the
# first time, and whenever the committed file differs from the one last taken. Otherwise the working
# copy, which holds the numbers that this build tree has raised, stays as it is.
#   cmake -DSEED=<committed file> -DWORK=<working copy> -DTAKEN=<copy of SEED as last taken>
#         -DSTAMP=<file touched on every run> -P VersionToolsSeed.cmake
cmake_minimum_required(VERSION 3.19)

set(take TRUE)
if(EXISTS "${WORK}" AND EXISTS "${TAKEN}")
  file(SHA256 "${SEED}" committed)
  file(SHA256 "${TAKEN}" taken)
  if(committed STREQUAL taken)
    set(take FALSE)
  endif()
endif()
if(take)
  configure_file("${SEED}" "${TAKEN}" COPYONLY NO_SOURCE_PERMISSIONS)
  configure_file("${SEED}" "${WORK}" COPYONLY NO_SOURCE_PERMISSIONS)
endif()
file(TOUCH "${STAMP}")
