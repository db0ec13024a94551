/*
 * Runs a program on POSIX systems and captures its output. The constructor puts the input in a
 * scratch file, makes two pipes, forks, and sets up the child before exec; wait() then drains the
 * pipes and turns the end of the process into a status. The members pid, out and err are set to -1
 * once used up, which tells running(), wait() and the destructor what is left to do.
 */
#include "childProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

namespace {

constexpr uid_t nobody = 65534;

}  // namespace

childProcess::childProcess(const std::vector<std::string>& command, const childSetup& setup) {
    inputFolder.write("in", setup.input);
    // The close-on-exec flag removes these descriptors from the new program; the copies dup2 makes
    // as 0, 1 and 2 do not carry it and survive.
    const int in = open(inputFolder.file("in").c_str(), O_RDONLY | O_CLOEXEC);
    int outPipe[2];
    int errPipe[2];
    if (in < 0 || pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot prepare the standard streams");
    // Built before the fork, because allocating memory in the child is not async-signal-safe.
    std::vector<char*> arguments;
    for (const auto& argument : command) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    const bool dropRoot = setup.unprivileged && geteuid() == 0;

    pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        if (dup2(in, 0) < 0 || dup2(outPipe[1], 1) < 0 || dup2(errPipe[1], 2) < 0 || chdir(setup.folder.c_str()) != 0)
            _exit(126);
        // An ignored signal stays ignored across exec, so the default is restored for the size
        // limit to end the program.
        signal(SIGXFSZ, SIG_DFL);
        ::umask(setup.umask);
        if (setup.fileSizeLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(setup.fileSizeLimit), static_cast<rlim_t>(setup.fileSizeLimit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        }
        // The user is changed last: without root the process could no longer change its groups.
        if (dropRoot && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(126);
        execv(arguments[0], arguments.data());
        _exit(127);
    }
    close(in);
    // While the parent held a write end, wait() would never see the end of that pipe.
    close(outPipe[1]);
    close(errPipe[1]);
    out = outPipe[0];
    err = errPipe[0];
    if (pid < 0) throw std::runtime_error("cannot start " + command[0]);
}

childProcess::~childProcess() {
    // Closed before waiting, so a child still writing gets an error instead of blocking on a full
    // pipe forever.
    if (out >= 0) close(out);
    if (err >= 0) close(err);
    if (pid > 0) waitpid(pid, &status, 0);
}

bool childProcess::running() {
    if (pid <= 0) return false;
    if (waitpid(pid, &status, WNOHANG) == 0) return true;
    // The call above has already collected the process and stored its status for wait(), which
    // must not collect it again.
    pid = -1;
    return false;
}

childResult childProcess::wait() {
    childResult result{0, {}, {}};
    // Both pipes are drained together, so a chatty stream cannot block the other one.
    pollfd streams[] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* texts[] = {&result.out, &result.err};
    while (streams[0].fd >= 0 || streams[1].fd >= 0) {
        if (poll(streams, 2, -1) < 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (streams[i].fd < 0 || streams[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t length = read(streams[i].fd, buffer, sizeof buffer);
            if (length > 0) {
                texts[i]->append(buffer, static_cast<size_t>(length));
            } else {
                close(streams[i].fd);
                // poll skips negative descriptors, and the loop ends when both are negative.
                streams[i].fd = -1;
            }
        }
    }
    out = err = -1;
    if (pid > 0) waitpid(pid, &status, 0);
    pid = -1;
    // Exit code 3 gives 3; an end by signal 9 gives -9.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return result;
}
