#pragma once
// Display servers that take every connection and never answer, as a stopped Xvfb or a dead SSH forward
// does: sockets that listen and are never read, so that the kernel completes each connection and nothing
// more happens. One X display on a free number, over its UNIX socket and over TCP, and one Wayland socket.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ScratchFolder.h"

namespace testsupport {

class SilentDisplay {
public:
    // Listens on /tmp/.X11-unix/XN and on the loopback's port 6000 + N for the first N free for both, and
    // on a Wayland socket in a scratch folder; aborts the test program when it cannot.
    SilentDisplay();
    SilentDisplay(const SilentDisplay&) = delete;
    SilentDisplay& operator=(const SilentDisplay&) = delete;
    // Closes the sockets and removes the X socket's file.
    ~SilentDisplay();

    // The environment entries that name it: the X display by its local name (":N"), by host and number
    // ("localhost:N", TCP), and the Wayland socket by its name in the runtime folder that it names too
    // (GTK tries no compositor without one).
    std::string x() const { return "DISPLAY=:" + std::to_string(number); }
    std::string xOverTcp() const { return "DISPLAY=localhost:" + std::to_string(number); }
    std::vector<std::string> wayland() const {
        return {"XDG_RUNTIME_DIR=" + folder.path(), "WAYLAND_DISPLAY=" + waylandName};
    }
    // A Wayland socket that answers every connection with one byte every half second, and never a message.
    std::vector<std::string> tricklingWayland() const {
        return {"XDG_RUNTIME_DIR=" + folder.path(), "WAYLAND_DISPLAY=" + tricklingName};
    }
    // How many connections the silent sockets have been asked for so far (the trickling one's not counted).
    int connectionsTaken();

private:
    int number = -1;
    std::string xPath;
    int xSocket = -1;
    int tcpSocket = -1;
    ScratchFolder folder;
    const std::string waylandName = "wayland-silent";
    int waylandSocket = -1;
    const std::string tricklingName = "wayland-trickling";
    int tricklingSocket = -1;
    std::atomic<bool> stopping{false};
    std::thread trickler;
    std::vector<int> taken;  // accepted and kept open, never read, so that the clients see a frozen server
};

}  // namespace testsupport
