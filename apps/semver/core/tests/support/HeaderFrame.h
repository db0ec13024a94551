#pragma once
// The lines that every version.h begins and ends with, whatever its values, for the tests that expect whole
// headers: the eleven before the company name and the two after the build number.

#include <string>

inline const std::string headerTop =
    "// File created automatically. Do not modify it.\n"
    "// All modifications are rejected by the Zyl semVer application.\n"
    "\n"
    "#pragma once\n"
    "\n"
    "#include <cstdint>\n"
    "#include <string_view>\n"
    "\n"
    "namespace version\n"
    "{\n"
    "//--------------------------------------------------------------\n";

inline const std::string headerBottom =
    "//--------------------------------------------------------------\n"
    "}      // namespace version\n";
