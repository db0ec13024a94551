/*
 * Runs one program per object with fork and exec and sends its output to temporary files, so a
 * child that prints a lot cannot block on a full pipe as it could if nobody read it. The parent
 * learns of the end by polling: running() collects the exit status and then sets pid to -1, which
 * marks that nothing is left to wait for or kill. wait() and the destructor both rely on that
 * mark. runToEnd() joins the steps for callers that only want the result.
 */
#include "ChildProcess.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

namespace {

// The programs that start children are single-threaded, so the child may set up its environment before exec.
[[noreturn]] void becomeProgram(const Launch& launch, std::vector<char*>& argv, int out, int err) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test program that crashes leaves no window behind
    const int empty = open("/dev/null", O_RDONLY);
    dup2(empty, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (chdir(launch.dir.c_str()) != 0) _exit(126);
    // putenv keeps the pointer it is given; the strings stay valid because the child works on its
    // own copy of launch until exec.
    for (const std::string& entry : launch.env) putenv(const_cast<char*>(entry.c_str()));
    // A limit of 0 is a real limit; only a negative one keeps the inherited setting.
    if (launch.fileSizeLimit >= 0) {
        const rlimit limit{static_cast<rlim_t>(launch.fileSizeLimit), static_cast<rlim_t>(launch.fileSizeLimit)};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    execvp(argv[0], argv.data());
    // Reached only when execvp fails, so status 127 means the program did not start, as 126 means
    // its directory could not be entered.
    _exit(127);
}

}  // namespace

ChildProcess::ChildProcess(const Launch& launch) : outFile(std::tmpfile()), errFile(std::tmpfile()) {
    if (!outFile || !errFile || launch.args.empty()) throw std::runtime_error("cannot prepare a child process");
    std::vector<char*> argv;
    for (const std::string& arg : launch.args) argv.push_back(const_cast<char*>(arg.c_str()));
    // execvp finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    std::fflush(nullptr);
    pid = fork();
    if (pid < 0) throw std::runtime_error("cannot fork");
    if (pid == 0) becomeProgram(launch, argv, fileno(outFile), fileno(errFile));
}

ChildProcess::~ChildProcess() {
    if (running()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    std::fclose(outFile);
    std::fclose(errFile);
}

bool ChildProcess::running() {
    if (pid < 0) return false;
    int raw = 0;
    // With WNOHANG, waitpid gives 0 while the child runs and its pid once, when it has ended.
    if (waitpid(pid, &raw, WNOHANG) != pid) return true;
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    pid = -1;
    return false;
}

// Polls every 10 ms, so the end is noticed slightly late. A later call returns the stored status
// at once.
int ChildProcess::wait(std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}

std::string ChildProcess::contents(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    return text;
}

Finished runToEnd(const Launch& launch, std::chrono::seconds limit) {
    ChildProcess child(launch);
    const int status = child.wait(limit);
    return {status, child.out(), child.err()};
}

}  // namespace testsupport
