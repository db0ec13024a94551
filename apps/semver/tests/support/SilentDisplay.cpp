/*
 * Sets up listening sockets whose clients connect but get no useful reply. The constructor claims
 * an X number only when both its UNIX socket and its TCP port can be bound, then opens two Wayland
 * sockets. A thread serves the trickling socket alone, while connectionsTaken() accepts what waits
 * on the other three. The thread and the owner share the stopping flag and the trickling
 * descriptor, so the destructor joins the thread before it closes that descriptor.
 */
#include "SilentDisplay.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace testsupport {

namespace {

// A socket of family listening at address; -1 when the address is taken or cannot be bound.
int listening(int family, const sockaddr* address, socklen_t size) {
    const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && bind(fd, address, size) == 0 && listen(fd, SOMAXCONN) == 0) return fd;
    if (fd >= 0) close(fd);
    return -1;
}

int listenAt(const std::string& path) {
    sockaddr_un address{};
    // A path as long as sun_path is refused too, since the last byte must stay zero as terminator:
    // with Linux's 108 bytes, 107 characters fit.
    if (path.size() >= sizeof address.sun_path) return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    return listening(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

// On the loopback.
int listenOn(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return listening(AF_INET, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

[[noreturn]] void giveUp(const char* what) {
    std::fprintf(stderr, "no silent display: %s: %s\n", what, std::strerror(errno));
    std::abort();
}

}  // namespace

SilentDisplay::SilentDisplay() {
    std::error_code ignored;
    // An error here needs no handling of its own: without the folder each bind fails and the
    // search below ends in giveUp.
    std::filesystem::create_directories("/tmp/.X11-unix", ignored);
    // Far above the numbers that X servers and the tests' dead displays take.
    for (int candidate = 600; candidate < 700 && number < 0; ++candidate) {
        const std::string name = std::to_string(candidate);
        // A lock file marks the number as claimed by an X server, even if its socket is absent.
        if (std::filesystem::exists("/tmp/.X" + name + "-lock")) continue;
        xPath = "/tmp/.X11-unix/X" + name;
        xSocket = listenAt(xPath);
        if (xSocket < 0) continue;
        // Candidate 600 pairs the socket file X600 with port 6600; clients derive both from the
        // one display number.
        tcpSocket = listenOn(6000 + candidate);
        if (tcpSocket >= 0) {
            number = candidate;
        } else {
            close(xSocket);
            // Closing a UNIX socket leaves its file behind, and the file would keep the number
            // taken.
            unlink(xPath.c_str());
        }
    }
    if (number < 0) giveUp("no free X display number");
    waylandSocket = listenAt(folder.file(waylandName));
    if (waylandSocket < 0) giveUp("no Wayland socket");
    tricklingSocket = listenAt(folder.file(tricklingName));
    if (tricklingSocket < 0) giveUp("no trickling Wayland socket");
    trickler = std::thread([this] {
        std::vector<int> clients;
        while (!stopping) {
            pollfd incoming{tricklingSocket, POLLIN, 0};
            // The timeout paces the bytes and also bounds how long the thread takes to notice
            // stopping. A new client ends the wait early, so everyone connected then gets a byte
            // sooner.
            if (poll(&incoming, 1, 500) == 1) {
                const int client = accept4(tricklingSocket, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) clients.push_back(client);
            }
            // The flags keep a client that has left from raising SIGPIPE, and one that does not
            // read from blocking the thread.
            for (int client : clients) send(client, "x", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        for (int client : clients) close(client);
    });
}

// Drains each queue without waiting, as the poll timeout is 0. The count is cumulative because
// accepted connections stay in taken until destruction.
int SilentDisplay::connectionsTaken() {
    for (int listener : {xSocket, tcpSocket, waylandSocket}) {
        pollfd pending{listener, POLLIN, 0};
        while (poll(&pending, 1, 0) == 1) {
            const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) break;
            taken.push_back(client);
        }
    }
    return static_cast<int>(taken.size());
}

SilentDisplay::~SilentDisplay() {
    // The join can take up to about half a second, the length of one poll.
    stopping = true;
    trickler.join();
    close(tricklingSocket);
    for (int client : taken) close(client);
    close(waylandSocket);
    close(tcpSocket);
    close(xSocket);
    unlink(xPath.c_str());
}

}  // namespace testsupport
