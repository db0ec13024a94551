#pragma once
// Runs the real Buildmark program the way a user or a build script does, and names the texts
// that every run prints, so that tests compare whole outputs byte for byte.
// BUILDMARK_LAUNCHER, when set, is a program's path and options to run it under, such as valgrind's.

#include <string>
#include <vector>

#include "childProcess.h"

// The two lines every run starts with. Inline, so that the other tests' constants built from them at
// start-up find them made, whatever order the linker puts the files in.
inline const std::string banner =
    "Buildmark - 1.0.0.0 build 9\n"
    "2019-07-25 09:48:03 - Copyright (c) 2019 Zyl Software\n";

// The usage text that follows the banner.
inline const std::string usage =
    "\n"
    "Usage : Buildmark.exe [OPTIONS]...\n"
    "\n"
    "Options :\n"
    "  -h, --help        show this help\n"
    "      --init        initialize configuration file\n"
    "  -i                increment build\n"
    "  -f, --confFile    specify configuration file (default : appVersion.conf)\n"
    "  -o, --headerFile  specify header file (default : appVersion.h)\n";

// Runs Buildmark with `arguments` and waits for it.
childResult runBuildmark(const std::vector<std::string>& arguments, const childSetup& setup);
// The command that starts Buildmark with `arguments`, after the words of BUILDMARK_LAUNCHER.
std::vector<std::string> buildmarkCommand(const std::vector<std::string>& arguments);
