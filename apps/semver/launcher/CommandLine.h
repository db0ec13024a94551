#pragma once
// Vernick's command line: six switches, each with a short and a long name, and nothing else. It is read
// before any toolkit sees the arguments, so no option of a toolkit exists in this program; help and every
// rejected command line print the usage text on stderr.

#include <string>

class CommandLine {
public:
    // Reads argv[1] to argv[argc - 1]. False, after the usage text (and for an error, its line) on stderr,
    // when help was asked for or the command line was rejected.
    bool parse(int argc, const char* const* argv);

    // The usage text, with the program's name as argv[0] gives it.
    static std::string usage(const std::string& programName);

    bool majorSwitch = false;
    bool minorSwitch = false;
    bool patchSwitch = false;
    bool releaseSwitch = false;
    bool silentSwitch = false;
};
