#pragma once
// A program run as a user or a build script runs it: in a folder, with text on standard input and extra
// environment entries, optionally under a file size limit, as an ordinary user or with another umask. Its
// outputs are captured whole through pipes, to which a file size limit does not apply, and it is killed when
// it outlives the time that the test grants it. POSIX and Windows have one implementation each.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ScratchFolder.h"

namespace testsupport {

// How one run starts.
struct Launch {
    std::vector<std::string> args;      // the program (a name without a slash is searched on PATH), then its arguments
    std::string dir = ".";              // working directory
    std::vector<std::string> env = {};  // NAME=value entries added to the test's environment (POSIX only)
    std::string input = "";             // all of standard input; it ends after this
    long long fileSizeLimit = -1;       // bytes a file may grow to (RLIMIT_FSIZE); none when negative (POSIX only)
    bool unprivileged = false;          // when the tests run as root: run as the user and group nobody (POSIX only)
    int umask = 022;                    // the file mode creation mask the program starts with (POSIX only)
    // How long the test waits for the end before it kills the run.
    std::chrono::duration<double> timeLimit = std::chrono::seconds(60);
};

// What a run left. The status is the exit status, or the negated number of the signal that ended the process;
// a run killed at its time limit reads -9 (SIGKILL) on Windows too. On Windows, an exit code from -255 to 255
// reads as its low byte, as a POSIX shell shows it (-1 reads 255); others as they are.
struct Finished {
    int status;
    std::string out;
    std::string err;
};

class ChildProcess {
public:
    // The status of a run killed at its time limit.
    static constexpr int killedStatus = -9;

    // Starts the program. On POSIX it returns once the child has exec'd (status 127 when it could not), so that
    // no descriptor of the test, such as a lock, lingers in it.
    explicit ChildProcess(const Launch& launch);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Kills the program if it still runs. Like wait(), it returns once the outputs have ended: when every process
    // that inherited them has ended too.
    virtual ~ChildProcess();

    // True while the program has not ended.
    bool running();
    // Waits for the end, killing the program when it outlives its time limit, and returns what it left.
    Finished wait();
#ifndef _WIN32
    // Sends the signal `number` to the program while it has not been waited for.
    void sendSignal(int number);
    // The program's process id, for a test that looks for the processes it started.
    int processId() const { return pid; }
#endif
    // What the program has written to each output so far.
    std::string out() const;
    std::string err() const;

private:
    // Each output pipe is read to its end on a thread of its own, so that a chatty stream cannot block the
    // program, and the test may look at what came so far.
    void startReaders();
    void collect(int stream);
    void joinReaders();
    // Up to size bytes of one output into buffer: how many, 0 at its end (platform).
    long readSome(int stream, char* buffer, std::size_t size);
    // Kills the program first if asked and it still runs, then reaps it: its status (platform).
    int finish(bool kill);

    ScratchFolder inputFolder;
    const std::chrono::steady_clock::duration timeLimit;
    mutable std::mutex guard;
    std::condition_variable ended;
    std::string texts[2];  // standard output and error
    int openOutputs = 2;
    std::thread readers[2];
    bool reaped = false;
    int status = 0;
#ifdef _WIN32
    void* process = nullptr;
    void* pipes[2] = {nullptr, nullptr};  // read ends of the pipes that capture the outputs
#else
    int pid = -1;
    int pipes[2] = {-1, -1};  // read ends of the pipes that capture the outputs
#endif
};

// Runs a program to its end.
Finished runToEnd(const Launch& launch);

}  // namespace testsupport
