#include "launcher/DisplayServer.h"

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

namespace {

// How long a display server may take to answer. A working one, even over a slow network, answers in a
// fraction of this; one that has not answered by then is taken as gone.
constexpr std::chrono::seconds patience(2);

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// probe's result, or false when it has not returned within patience. It runs on a thread of its own that
// is left behind when it does not return: it shares nothing with the caller but its answer, and ends with
// the process.
bool answersInTime(std::function<bool()> probe) {
    struct Answer {
        std::mutex mutex;
        std::condition_variable given;
        std::optional<bool> value;
    };
    const auto answer = std::make_shared<Answer>();
    // The probe's thread takes no signal: they stay with the threads that act on them.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
        std::thread([answer, probe] {
            const bool value = probe();
            const std::lock_guard<std::mutex> lock(answer->mutex);
            answer->value = value;
            answer->given.notify_one();
        }).detach();
    } catch (const std::system_error&) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return probe();  // no thread to spare: ask without a bound
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    std::unique_lock<std::mutex> lock(answer->mutex);
    answer->given.wait_for(lock, patience, [&] { return answer->value.has_value(); });
    return answer->value.value_or(false);
}

// True when the compositor at path answers a request: Wayland's sync on the display object, which every
// compositor answers at once with the callback's done event.
bool compositorAnswers(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return false;
    // Object 1, the display; opcode 0, sync, 12 bytes long; its argument the new callback's id, 2.
    const std::uint32_t sync[] = {1, 12u << 16, 2};
    std::uint8_t reply[8];
    const bool answered = connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                          send(socket, sync, sizeof sync, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof sync) &&
                          recv(socket, reply, sizeof reply, 0) > 0;
    close(socket);
    return answered;
}

// A Wayland display is a socket, by absolute path or by name in the runtime folder.
bool waylandReachable() {
    const std::string name = environment("WAYLAND_DISPLAY");
    if (name.empty()) return false;
    const std::string path = name[0] == '/' ? name : environment("XDG_RUNTIME_DIR") + "/" + name;
    const bool answers =
        path.size() < sizeof sockaddr_un::sun_path && answersInTime([path] { return compositorAnswers(path); });
    // The toolkit tries a named compositor first and would wait for this one for ever.
    if (!answers) setenv("GDK_BACKEND", "x11", 0);
    return answers;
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
    // Never closed: an X server whose last client leaves resets itself, and the toolkit's own connection
    // would then wait for the reset or, in the middle of it, fail.
    return answersInTime([open, name] { return open(name.c_str()) != nullptr; });
}

}  // namespace

bool DisplayServer::reachable() { return waylandReachable() || xReachable(); }
