#include "buildmarkRun.h"

#include <cstdlib>
#include <sstream>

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

const std::string incrementOut = banner + "Auto-increment mode\n";

const std::string confNotRead = "Unable to open conf file\n";
const std::string confNotWritten = "Unable to create conf file\n";
const std::string headerNotWritten = "Unable to write header file\n";
const std::string answerNotANumber = "invalid stoi argument\n";
const std::string answerOutOfRange = "stoi argument out of range\n";

std::vector<std::string> buildmarkCommand(const std::vector<std::string>& arguments) {
    std::vector<std::string> command;
    // Words separated by blanks; none of the launchers it is meant for needs quoting.
    if (const char* launcher = std::getenv("BUILDMARK_LAUNCHER")) {
        std::istringstream words(launcher);
        for (std::string word; words >> word;) command.push_back(word);
    }
    command.push_back(BUILDMARK_EXE);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

childResult runBuildmark(const std::vector<std::string>& arguments, const childSetup& setup) {
    return childProcess(buildmarkCommand(arguments), setup).wait();
}
