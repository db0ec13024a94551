#pragma once
// One program run by a test: started in a chosen directory with extra environment entries, its
// standard output and error captured, and killed when it outlives the time that the test grants it.

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

struct Launch {
    std::vector<std::string> args;      // the program (searched on PATH) and its arguments
    std::string dir = ".";              // working directory
    std::vector<std::string> env = {};  // NAME=value entries added to the test's environment
    long fileSizeLimit = -1;            // bytes a file may grow to; negative for no limit
};

class ChildProcess {
public:
    static constexpr std::chrono::seconds defaultLimit{60};

    // Starts the program; its standard input is empty.
    explicit ChildProcess(const Launch& launch);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Kills the program if it still runs.
    ~ChildProcess();

    // Waits for the end of the program: its exit status, or -1 when it was killed after limit or by a signal.
    int wait(std::chrono::seconds limit = defaultLimit);
    // True while the program runs.
    bool running();
    std::string out() const { return contents(outFile); }
    std::string err() const { return contents(errFile); }

private:
    static std::string contents(std::FILE* file);

    pid_t pid = -1;
    int status = -1;
    std::FILE* outFile;
    std::FILE* errFile;
};

// Runs a program to its end: exit status (-1 when killed) with standard output and error.
struct Finished {
    int status;
    std::string out;
    std::string err;
};
Finished runToEnd(const Launch& launch, std::chrono::seconds limit = ChildProcess::defaultLimit);

}  // namespace testsupport
