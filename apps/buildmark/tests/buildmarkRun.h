#pragma once
// Runs the real Buildmark program the way a user or a build script does, and names the texts
// that every run prints, so that tests compare whole outputs byte for byte.
// BUILDMARK_LAUNCHER, when set, is a program's path and options to run it under, such as valgrind's.

#include <string>
#include <vector>

#include "childProcess.h"

// The two lines every run starts with.
extern const std::string banner;
// The usage text that follows the banner.
extern const std::string usage;

// Runs Buildmark with `arguments` and waits for it.
childResult runBuildmark(const std::vector<std::string>& arguments, const childSetup& setup);
// The command that starts Buildmark with `arguments`, after the words of BUILDMARK_LAUNCHER.
std::vector<std::string> buildmarkCommand(const std::vector<std::string>& arguments);
