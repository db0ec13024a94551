#include <fcntl.h>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "ChildProcess.h"

extern char** environ;

namespace testsupport {

namespace {

// The user and group nobody, as which root's tests run programs that must meet file permissions.
constexpr uid_t nobody = 65534;

// The file that execvp would run for `program`.
std::string onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (program.find('/') != std::string::npos || !path) return program;
    std::istringstream folders(path);
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        struct stat status {};
        if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return program;
}

// The test's environment with `extra` entries added, each replacing one of the same name.
std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) entries.emplace_back(*entry);
    for (const std::string& added : extra) {
        const std::string name = added.substr(0, added.find('=') + 1);
        bool replaced = false;
        for (std::string& entry : entries)
            if (entry.compare(0, name.size(), name) == 0) entry = added, replaced = true;
        if (!replaced) entries.push_back(added);
    }
    return entries;
}

// The exit status, or the negated number of the signal that ended the process.
int statusOf(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw); }

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const Launch& launch)
    : timeLimit(std::chrono::duration_cast<std::chrono::steady_clock::duration>(launch.timeLimit)) {
    if (launch.args.empty()) throw std::logic_error("no program to run");
    inputFolder.write("in", launch.input);
    const int in = open(inputFolder.file("in").c_str(), O_RDONLY | O_CLOEXEC);
    int outPipe[2];
    int errPipe[2];
    int started[2];  // its write end closes when the child has exec'd or given up
    if (in < 0 || pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0 || pipe2(started, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot prepare the standard streams");
    // Everything the child needs is made before the fork: other threads of the test may hold the allocator's
    // lock, so that only async-signal-safe calls may come between fork and exec.
    const std::string program = onPath(launch.args[0]);
    std::vector<std::string> args = launch.args;
    std::vector<std::string> environment = environmentWith(launch.env);
    const std::vector<char*> argv = pointersTo(args);
    const std::vector<char*> envp = pointersTo(environment);
    const bool dropRoot = launch.unprivileged && geteuid() == 0;
    const rlimit limit{static_cast<rlim_t>(launch.fileSizeLimit), static_cast<rlim_t>(launch.fileSizeLimit)};

    std::fflush(nullptr);
    pid = fork();
    if (pid == 0) {
        if (dup2(in, 0) < 0 || dup2(outPipe[1], 1) < 0 || dup2(errPipe[1], 2) < 0 || chdir(launch.dir.c_str()) != 0)
            _exit(126);
        signal(SIGXFSZ, SIG_DFL);
        ::umask(static_cast<mode_t>(launch.umask));
        if (launch.fileSizeLimit >= 0 && setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        if (dropRoot && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(126);
        // After the change of user, which clears it: a test program that crashes leaves no run behind.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(in);
    close(outPipe[1]);
    close(errPipe[1]);
    close(started[1]);
    // Until the exec, the child holds the test's descriptors, locks among them; as posix_spawn does, the
    // constructor returns only once they are gone.
    char ignored = 0;
    while (read(started[0], &ignored, 1) < 0 && errno == EINTR) {
    }
    close(started[0]);
    pipes[0] = outPipe[0];
    pipes[1] = errPipe[0];
    if (pid < 0) {
        close(pipes[0]);
        close(pipes[1]);
        throw std::runtime_error("cannot start " + launch.args[0]);
    }
    startReaders();
}

ChildProcess::~ChildProcess() {
    finish(true);
    close(pipes[0]);
    close(pipes[1]);
}

bool ChildProcess::running() {
    if (reaped) return false;
    int raw = 0;
    if (waitpid(pid, &raw, WNOHANG) != pid) return true;
    status = statusOf(raw);
    reaped = true;
    return false;
}

void ChildProcess::sendSignal(int number) {
    if (!reaped) ::kill(pid, number);
}

long ChildProcess::readSome(int stream, char* buffer, std::size_t size) {
    ssize_t length = 0;
    do {
        length = read(pipes[stream], buffer, size);
    } while (length < 0 && errno == EINTR);
    return length > 0 ? static_cast<long>(length) : 0;
}

int ChildProcess::finish(bool kill) {
    if (!reaped) {
        // Until it is reaped the process keeps its id, so the signal cannot reach another one.
        if (kill) ::kill(pid, SIGKILL);
        int raw = 0;
        while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
        }
        status = statusOf(raw);
        reaped = true;
    }
    joinReaders();
    return status;
}

}  // namespace testsupport
