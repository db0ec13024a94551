#pragma once
// Whether this process has a display server to show a window on, and whether it still answers while the
// toolkit starts on it. A build machine often has none; a run that needs a window then fails at once.

#include <functional>
#include <string>

class DisplayServer {
public:
    // True when WAYLAND_DISPLAY names a compositor that answers, or DISPLAY names an X server that the X
    // library can open (a display that exists but refuses this client counts as none). A server that accepts
    // the connection but has not answered within two seconds (a stopped server, a dead forward, a socket that
    // trickles bytes) counts as none as well. When a Wayland compositor is named but does not answer, the
    // toolkit is told to use X (GDK_BACKEND=x11, unless already set), so that it does not wait for that
    // compositor either. With both unset, the answer costs nothing. Asked once per process: an X connection
    // that it opens stays open until the process ends. On Windows: true when a window can be created, which a
    // desktop always allows (Wine without an X display does not).
    static bool reachable();
    // The server that reachable() found, as its variable names it (":3", "wayland-0").
    static std::string name();
    // From now on a broken connection to the X server, on any thread, calls lost("went away"): this process's
    // handler for it stays this one, whoever asks the X library for another (GTK does, and its own ends the
    // process with 1 and no word). Until standDown(), the server that reachable() found is also asked again
    // whenever two seconds have gone by, on a thread of its own; when it has stopped answering, lost("does not
    // answer") is called. lost does not return. On Windows: nothing, a desktop does not go away under a run.
    static void watch(std::function<void(const char* how)> lost);
    static void standDown();
};
