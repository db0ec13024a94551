#pragma once
// One end-to-end case: the files a folder holds, one run of Buildmark in it, and all that the run leaves.
// Outputs and every file of the folder afterwards are compared whole, so no stray file goes unseen.

#include <map>
#include <string>
#include <vector>

struct runCase {
    const char* name;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> before;
    std::string input;
    std::string out;
    std::string err;
    int status;
    // Every file of the folder afterwards; "@GUARD@" and "@DATE@" stand for the run's stamps. Outputs are
    // expected with the platform's line ends, the files the run writes with the configuration's (the platform's
    // for a new one), and a file equal to one of `before` (a file left as it was, or a backup) with its bytes
    // as they were.
    std::map<std::string, std::string> after;
};

// Runs the case in a fresh scratch folder and checks its outputs, its status and the files.
void expectRun(const runCase& c);
