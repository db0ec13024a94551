#include "XvfbServer.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace testsupport {

namespace {

constexpr std::chrono::seconds startTimeout{30};

[[noreturn]] void giveUp(const char* why, const std::string& errors) {
    std::fprintf(stderr, "Xvfb: %s\n%s", why, errors.c_str());
    std::abort();
}

}  // namespace

// -displayfd 1: the server writes its display number on its standard output once it accepts clients.
// -noreset: a server whose last client leaves resets itself, and the next program could meet it in the
// middle of that and fail to connect.
XvfbServer::XvfbServer()
    : server(Launch{{"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0", "1024x768x24"}}) {
    const auto deadline = std::chrono::steady_clock::now() + startTimeout;
    std::string line;
    while ((line = server.out()).find('\n') == std::string::npos) {
        if (!server.running()) giveUp("server ended before it was ready", server.err());
        if (std::chrono::steady_clock::now() >= deadline) giveUp("no display number", server.err());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    name = ":" + line.substr(0, line.find('\n'));
    setenv("DISPLAY", name.c_str(), 1);
}

XvfbServer::~XvfbServer() {
    server.sendSignal(SIGTERM);
    server.wait();
}

}  // namespace testsupport
