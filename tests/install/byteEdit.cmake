# Reads the build number of FILE, prints it, and writes NUMBER in its place, as the version step's
# save does: cmake -DFORMAT=<conf|xml> -DFILE=<file> -DNUMBER=<n> -DPACKAGE=<cmake folder> -P byteEdit.cmake
cmake_minimum_required(VERSION 3.20)
include("${PACKAGE}/VersionToolsBytes.cmake")
read_bytes("${FILE}" bytes)
committed_number("${FILE}" "${bytes}" number)
message("${number}")
replace_number("${bytes}" "${NUMBER}" bytes)
write_whole("${FILE}" "${bytes}")
