#include "buildmarkRun.h"

#include <cstdlib>
#include <sstream>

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
