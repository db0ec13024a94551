/*
 * Builds the command that starts the tool in a given folder, behind a launcher if the environment
 * names one, and can run it to its end.
 */
#include "buildmarkRun.h"

#include <cstdlib>
#include <sstream>

testsupport::Launch buildmarkLaunch(const std::vector<std::string>& arguments, const std::string& folder,
                                    const std::string& input) {
    std::vector<std::string> command;
    // Words separated by blanks; none of the launchers it is meant for needs quoting.
    if (const char* launcher = std::getenv("BUILDMARK_LAUNCHER")) {
        // Splitting at whitespace turns "tool -q" into two arguments; a blank value adds none.
        std::istringstream words(launcher);
        for (std::string word; words >> word;) command.push_back(word);
    }
    command.push_back(BUILDMARK_EXE);
    // Launcher words, program, then arguments: the launcher thus receives the whole tool command
    // as its own trailing arguments.
    command.insert(command.end(), arguments.begin(), arguments.end());
    return {command, folder, {}, input};
}

testsupport::Finished runBuildmark(const std::vector<std::string>& arguments, const std::string& folder,
                                   const std::string& input) {
    return testsupport::runToEnd(buildmarkLaunch(arguments, folder, input));
}
