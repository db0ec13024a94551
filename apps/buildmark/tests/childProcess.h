#pragma once
// A program run as a user or a build script runs it: in a folder, with text on standard input,
// optionally under a file size limit or without root's privileges, its outputs captured whole
// through pipes (a file size limit must not apply to them).

#include <sys/types.h>

#include <string>
#include <vector>

#include "scratchFolder.h"

struct childSetup {
    childSetup(std::string folder, std::string input = "") : folder(std::move(folder)), input(std::move(input)) {}

    std::string folder;            // working directory
    std::string input;             // all of standard input; it ends after this
    long long fileSizeLimit = -1;  // RLIMIT_FSIZE in bytes, none when negative
    bool unprivileged = false;     // when the tests run as root: run as the user "nobody"
    mode_t umask = 022;            // the file mode creation mask the program starts with
};

struct childResult {
    int status;  // the exit status, or the negated signal number that ended the process
    std::string out;
    std::string err;
};

class childProcess {
public:
    // Starts `command` (the program's path, then its arguments).
    childProcess(const std::vector<std::string>& command, const childSetup& setup);
    childProcess(const childProcess&) = delete;
    childProcess& operator=(const childProcess&) = delete;
    // Waits for the process if wait() was not called.
    virtual ~childProcess();

    // True while the process has not ended.
    bool running();
    // Waits for the end and returns what the process left.
    childResult wait();

private:
    scratchFolder inputFolder;
    pid_t pid = -1;
    int status = 0;
    int out = -1;  // read ends of the pipes that capture the outputs
    int err = -1;
};
