#pragma once
// A private X display for tests: starts one with scripts/with-xvfb.sh, on a display number that the server
// picks itself, and points DISPLAY at it, so that the tests never depend on a display of the machine.

#include <string>

#include "ChildProcess.h"

namespace testsupport {

class XvfbServer {
public:
    // Starts the server and sets DISPLAY; aborts the test program when it does not come up.
    XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    // Stops the server (the script stops it on SIGTERM).
    ~XvfbServer();

    // The display name, such as ":3".
    const std::string& display() const { return name; }

private:
    ChildProcess server;
    std::string name;
};

}  // namespace testsupport
