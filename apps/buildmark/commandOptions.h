#pragma once
// Buildmark's command line: which mode runs and on which files.
// The program keeps one such record for the whole run; the modes only read it.

#include <string>

struct commandOptions {
    enum class mode { none, initialization, autoIncrement };

    std::string confFileName = "appVersion.conf";
    std::string headerFileName = "appVersion.h";
    mode runMode = mode::none;
};

// Fills `options` from the arguments; false (after the usage or one error line on stderr) when the
// program is to stop with status -1.
bool parseOptions(int argc, const char* const argv[], commandOptions& options);
// Writes the usage text to standard output.
void printUsage();
