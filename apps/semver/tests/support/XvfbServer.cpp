#include "XvfbServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr int startTimeoutMs = 30000;

[[noreturn]] void giveUp(const char* why) {
    std::fprintf(stderr, "Xvfb: %s\n", why);
    std::abort();
}

// Reads the line that Xvfb writes to the display fd once it accepts clients.
std::string readDisplayNumber(int fd) {
    std::string number;
    char c = 0;
    while (true) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, startTimeoutMs) <= 0) giveUp("no display number");
        if (read(fd, &c, 1) != 1) giveUp("server ended before it was ready");
        if (c == '\n') return number;
        number += c;
    }
}

}  // namespace

XvfbServer::XvfbServer() {
    int fds[2];
    if (pipe(fds) != 0) giveUp("no pipe");
    pid = fork();
    if (pid < 0) giveUp("no fork");
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test program that crashes takes its server along
        close(fds[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        const std::string fd = std::to_string(fds[1]);
        // -noreset: a server whose last client leaves resets itself, and the next program could meet it in the
        // middle of that and fail to connect.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-screen", "0", "1024x768x24",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    name = ":" + readDisplayNumber(fds[0]);
    close(fds[0]);
    setenv("DISPLAY", name.c_str(), 1);
}

XvfbServer::~XvfbServer() {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

}  // namespace testsupport
