#include "launcher/DisplayServer.h"

#include <dlfcn.h>
#include <poll.h>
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

// A thread that takes no signal: they stay with the threads that act on them. False when there is no
// thread to spare.
bool startQuietThread(std::function<void()> body) {
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    bool started = true;
    try {
        std::thread(std::move(body)).detach();
    } catch (const std::system_error&) {
        started = false;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return started;
}

struct Answer {
    std::mutex mutex;
    std::condition_variable given;
    std::optional<bool> value;

    void give(bool answer) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!value) value = answer;
        given.notify_one();
    }
};

// The answer that this thread's probe gives.
thread_local std::shared_ptr<Answer> probing;

// probe's result, or false when it has not returned within patience. It runs on a thread of its own that
// is left behind when it does not return: it shares nothing with the caller but its answer, and ends with
// the process.
bool answersInTime(std::function<bool()> probe) {
    const auto answer = std::make_shared<Answer>();
    const bool started = startQuietThread([answer, probe] {
        probing = answer;
        answer->give(probe());
    });
    if (!started) return probe();  // no thread to spare: ask without a bound
    std::unique_lock<std::mutex> lock(answer->mutex);
    answer->given.wait_for(lock, patience, [&] { return answer->value.has_value(); });
    return answer->value.value_or(false);
}

// A server that goes away while the X library opens it breaks the connection; the library's own handler
// would end the process with 1. On a probe's thread the answer is then no, and the thread stays where it
// is, since the library ends the process when a handler returns; anywhere else the library does just that.
int onProbeConnectionLost(void*) {
    if (!probing) return 0;
    probing->give(false);
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

// True when the compositor at path answers a request: Wayland's sync on the display object, which every
// compositor answers at once with the callback's done event. Anything else in reply, or the reply not
// whole within patience, is no compositor.
bool compositorAnswers(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return false;
    // Object 1, the display; opcode 0, sync, 12 bytes long; its argument the new callback's id, 2.
    const std::uint32_t sync[] = {1, 12u << 16, 2};
    bool answered = connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                    send(socket, sync, sizeof sync, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof sync);
    // The done event's header: object 2, the callback; opcode 0, done, 12 bytes long.
    std::uint32_t header[2];
    std::size_t received = 0;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (answered && received < sizeof header) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{socket, POLLIN, 0};
        const ssize_t got = left.count() > 0 && poll(&ready, 1, static_cast<int>(left.count())) == 1
                                ? recv(socket, reinterpret_cast<char*>(header) + received, sizeof header - received, 0)
                                : -1;
        answered = got > 0;
        if (answered) received += static_cast<std::size_t>(got);
    }
    close(socket);
    return answered && header[0] == 2 && header[1] == 12u << 16;
}

enum class Kind { none, wayland, x };

// What reachable() found.
Kind found = Kind::none;
std::string foundName;
std::string compositorPath;

// A Wayland display is a socket, by absolute path or by name in the runtime folder.
bool waylandReachable() {
    const std::string name = environment("WAYLAND_DISPLAY");
    if (name.empty()) return false;
    const std::string path = name[0] == '/' ? name : environment("XDG_RUNTIME_DIR") + "/" + name;
    const bool answers =
        path.size() < sizeof sockaddr_un::sun_path && answersInTime([path] { return compositorAnswers(path); });
    // The toolkit tries a named compositor first and would wait for this one for ever.
    if (!answers) setenv("GDK_BACKEND", "x11", 0);
    if (answers) {
        found = Kind::wayland;
        foundName = name;
        compositorPath = path;
    }
    return answers;
}

using OpenDisplay = void* (*)(const char*);
using CloseDisplay = int (*)(void*);
using SetIOErrorHandler = void* (*)(int (*)(void*));
OpenDisplay openDisplay = nullptr;
CloseDisplay closeDisplay = nullptr;
// The X library's own, once loaded here (privately, so that no other lookup finds it before the toolkit's).
SetIOErrorHandler setLibraryIOErrorHandler = nullptr;

// An X display is opened as the toolkit would open it, with the X library itself, so that every form of
// display name and the server's access control count; the library is loaded only when DISPLAY is set.
bool xReachable() {
    const std::string name = environment("DISPLAY");
    if (name.empty()) return false;
    found = Kind::x;
    foundName = name;
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!library) return true;  // no X library to ask: the toolkit will tell
    openDisplay = reinterpret_cast<OpenDisplay>(dlsym(library, "XOpenDisplay"));
    closeDisplay = reinterpret_cast<CloseDisplay>(dlsym(library, "XCloseDisplay"));
    setLibraryIOErrorHandler = reinterpret_cast<SetIOErrorHandler>(dlsym(library, "XSetIOErrorHandler"));
    if (!openDisplay || !closeDisplay || !setLibraryIOErrorHandler) return true;
    setLibraryIOErrorHandler(onProbeConnectionLost);
    // Never closed: an X server whose last client leaves resets itself, and the toolkit's own connection
    // would then wait for the reset or, in the middle of it, fail.
    const OpenDisplay open = openDisplay;
    const bool answers = answersInTime([open, name] { return open(name.c_str()) != nullptr; });
    if (!answers) found = Kind::none;
    return answers;
}

// The server found asked again. By now the toolkit holds a connection of its own, so the probe's is closed.
bool stillAnswers() {
    if (found == Kind::wayland) {
        const std::string path = compositorPath;
        return answersInTime([path] { return compositorAnswers(path); });
    }
    if (!openDisplay) return true;
    const OpenDisplay open = openDisplay;
    const CloseDisplay close = closeDisplay;
    const std::string name = foundName;
    return answersInTime([open, close, name] {
        void* display = open(name.c_str());
        if (display) close(display);
        return display != nullptr;
    });
}

struct Watch {
    std::mutex mutex;
    std::condition_variable stood;
    bool down = false;
    std::function<void(const char*)> lost;  // set once, before the toolkit starts
};
Watch watching;

int onConnectionLost(void*) {
    watching.lost("went away");
    return 0;  // not reached; the X library would exit if a handler returned
}

}  // namespace

// Found before the X library's own by every library of the process, GTK's included, since the executable
// comes first in the order in which symbols are looked up. Once the watch is set, the handler stays its own.
extern "C" __attribute__((visibility("default"))) void* XSetIOErrorHandler(int (*handler)(void*)) {
    // Looked up at each call until found: the X library may be loaded after an earlier one, with the toolkit.
    const auto library = setLibraryIOErrorHandler
                             ? setLibraryIOErrorHandler
                             : reinterpret_cast<SetIOErrorHandler>(dlsym(RTLD_NEXT, "XSetIOErrorHandler"));
    if (!library) return nullptr;
    return library(watching.lost ? onConnectionLost : handler);
}

bool DisplayServer::reachable() { return waylandReachable() || xReachable(); }

std::string DisplayServer::name() { return foundName; }

void DisplayServer::watch(std::function<void(const char* how)> lost) {
    watching.lost = std::move(lost);
    XSetIOErrorHandler(onConnectionLost);
    startQuietThread([] {
        std::unique_lock<std::mutex> lock(watching.mutex);
        while (!watching.stood.wait_for(lock, patience, [] { return watching.down; })) {
            lock.unlock();
            const bool answers = stillAnswers();
            lock.lock();
            // Held: the caller that stood the watch down meanwhile may be ending its run.
            if (!answers && !watching.down) watching.lost("does not answer");
        }
    });
}

void DisplayServer::standDown() {
    const std::lock_guard<std::mutex> lock(watching.mutex);
    watching.down = true;
    watching.stood.notify_all();
}
