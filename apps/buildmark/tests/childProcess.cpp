#include "childProcess.h"

#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t nobody = 65534;

int openCapture(const std::string& path, int flags) {
    const int descriptor = open(path.c_str(), flags | O_CLOEXEC, 0600);
    if (descriptor < 0) throw std::runtime_error("cannot open " + path);
    return descriptor;
}

}  // namespace

childProcess::childProcess(const std::vector<std::string>& command, const childSetup& setup) {
    capture.write("in", setup.input);
    const int in = openCapture(capture.file("in"), O_RDONLY);
    const int out = openCapture(capture.file("out"), O_WRONLY | O_CREAT | O_TRUNC);
    const int err = openCapture(capture.file("err"), O_WRONLY | O_CREAT | O_TRUNC);
    std::vector<char*> arguments;
    for (const auto& argument : command) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    const bool dropRoot = setup.unprivileged && geteuid() == 0;

    pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(setup.folder.c_str()) != 0) _exit(126);
        signal(SIGXFSZ, SIG_DFL);
        if (setup.fileSizeLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(setup.fileSizeLimit), static_cast<rlim_t>(setup.fileSizeLimit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        }
        if (dropRoot && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(126);
        execv(arguments[0], arguments.data());
        _exit(127);
    }
    close(in);
    close(out);
    close(err);
    if (pid < 0) throw std::runtime_error("cannot start " + command[0]);
}

childProcess::~childProcess() {
    if (pid > 0) waitpid(pid, &status, 0);
}

bool childProcess::running() {
    if (pid <= 0) return false;
    if (waitpid(pid, &status, WNOHANG) == 0) return true;
    pid = -1;
    return false;
}

childResult childProcess::wait() {
    if (pid > 0) waitpid(pid, &status, 0);
    pid = -1;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return {code, capture.read("out"), capture.read("err")};
}
