/*
 * Walks the arguments once from left to right and stores what they say in the caller's options,
 * which start with the default file names and no mode. Parsing stops at the first help request or
 * error, and what earlier arguments set stays in options.
 */
#include "commandOptions.h"

#include "zyl_toolsBox/console.h"

bool parseOptions(int argc, const char* const argv[], commandOptions& options) {
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        // The next argument, whatever it looks like, is the file name.
        const auto takeName = [&](std::string& name, const char* missing) {
            if (index + 1 == argc) {
                zyl_toolsBox::printError({missing, "\n"});
                return false;
            }
            // Moving index on makes the loop skip the name, so "-f -i" names a file "-i" and does
            // not select the increment mode.
            name = argv[++index];
            return true;
        };
        if (argument == "-h" || argument == "--help" || argument == "/?") {
            printUsage();
            // Help ends the run as an error does, with status -1 from main.
            return false;
        } else if (argument == "--init") {
            options.runMode = commandOptions::mode::initialization;
        } else if (argument == "-i") {
            // The last mode given wins: "--init -i" runs the increment.
            options.runMode = commandOptions::mode::autoIncrement;
        } else if (argument == "-f" || argument == "--confFile") {
            if (!takeName(options.confFileName, "--confFile option requires one argument")) return false;
        } else if (argument == "-o" || argument == "--headerFile") {
            if (!takeName(options.headerFileName, "--headerFile option requires one argument")) return false;
        } else {
            zyl_toolsBox::printError({"Unknown parameter\n"});
            return false;
        }
    }
    return true;
}

void printUsage() {
    zyl_toolsBox::printOut(
        {"\n"
         "Usage : Buildmark.exe [OPTIONS]...\n"
         "\n"
         "Options :\n"
         "  -h, --help        show this help\n"
         "      --init        initialize configuration file\n"
         "  -i                increment build\n"
         "  -f, --confFile    specify configuration file (default : appVersion.conf)\n"
         "  -o, --headerFile  specify header file (default : appVersion.h)\n"});
}
