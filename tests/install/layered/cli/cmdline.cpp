/*
 * Compiles the value from version.h into the program and returns it as a string.
 */
#include "cmdline.h"

#include "version.h"

std::string programVersion() { return std::string(version::fullVersion); }
