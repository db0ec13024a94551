#include "buildmarkRun.h"

const std::string banner =
    "Buildmark - 1.0.0.0 build 9\n"
    "2019-07-25 09:48:03 - Copyright (c) 2019 Zyl Software\n";

const std::string usage =
    "\n"
    "Usage : Buildmark.exe [OPTIONS]...\n"
    "\n"
    "Options :\n"
    "  -h, --help        show this help\n"
    "      --init        initialize configuration file\n"
    "  -i                increment build\n"
    "  -f, --confFile    specify configuration file (default : appVersion.conf)\n"
    "  -o, --headerFile  specify header file (default : appVersion.h)\n";

std::vector<std::string> buildmarkCommand(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{BUILDMARK_EXE};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

childResult runBuildmark(const std::vector<std::string>& arguments, const childSetup& setup) {
    return childProcess(buildmarkCommand(arguments), setup).wait();
}
