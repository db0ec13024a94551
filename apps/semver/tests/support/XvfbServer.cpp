#include "XvfbServer.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace testsupport {

namespace {

// Longer than the script's own wait, so that its message names the cause.
constexpr std::chrono::seconds startTimeout{60};

[[noreturn]] void giveUp(const char* why, const std::string& errors) {
    std::fprintf(stderr, "%s\n%s", why, errors.c_str());
    std::abort();
}

}  // namespace

// The scripts' own way to start a display: it prints the display name once the server accepts clients.
XvfbServer::XvfbServer() : server(Launch{{WITH_XVFB_PATH}, ".", {"XVFB_SCREEN=1024x768x24"}}) {
    const auto deadline = std::chrono::steady_clock::now() + startTimeout;
    std::string line;
    while ((line = server.out()).find('\n') == std::string::npos) {
        if (!server.running()) giveUp("with-xvfb.sh ended before the display was ready", server.err());
        if (std::chrono::steady_clock::now() >= deadline) giveUp("with-xvfb.sh gave no display name", server.err());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    name = line.substr(0, line.find('\n'));
    setenv("DISPLAY", name.c_str(), 1);
}

XvfbServer::~XvfbServer() {
    server.sendSignal(SIGTERM);
    server.wait();
}

}  // namespace testsupport
