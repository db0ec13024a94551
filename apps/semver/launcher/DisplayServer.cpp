#include "launcher/DisplayServer.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A Wayland display is a socket, by absolute path or by name in the runtime folder.
bool waylandReachable() {
    const std::string name = environment("WAYLAND_DISPLAY");
    if (name.empty()) return false;
    const std::string path = name[0] == '/' ? name : environment("XDG_RUNTIME_DIR") + "/" + name;
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return false;
    const bool connected = connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(socket);
    return connected;
}

// An X display is opened as the toolkit would open it, with the X library itself, so that every form of
// display name and the server's access control count; the library is loaded only when DISPLAY is set.
bool xReachable() {
    const std::string name = environment("DISPLAY");
    if (name.empty()) return false;
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!library) return true;  // no X library to ask: the toolkit will tell
    using OpenDisplay = void* (*)(const char*);
    const auto open = reinterpret_cast<OpenDisplay>(dlsym(library, "XOpenDisplay"));
    if (!open) return true;
    // Kept open until the process ends: an X server whose last client leaves resets itself, and the
    // toolkit's own connection would then wait for the reset or, in the middle of it, fail.
    static void* const display = open(name.c_str());
    return display != nullptr;
}

}  // namespace

bool DisplayServer::reachable() { return waylandReachable() || xReachable(); }
