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
    long long fileSizeLimit = -1;  // RLIMIT_FSIZE in bytes, none when negative (POSIX only)
    bool unprivileged = false;     // when the tests run as root: run as the user "nobody" (POSIX only)
    mode_t umask = 022;            // the file mode creation mask the program starts with (POSIX only)
};

struct childResult {
    // The exit status, or the negated signal number that ended the process. On Windows, an exit code
    // from -255 to 255 reads as its low byte, as a POSIX shell shows it (-1 reads 255); others as they are.
    int status;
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
#ifdef _WIN32
    void* process = nullptr;
    void* out = nullptr;  // read ends of the pipes that capture the outputs
    void* err = nullptr;
#else
    pid_t pid = -1;
    int status = 0;
    int out = -1;  // read ends of the pipes that capture the outputs
    int err = -1;
#endif
};
