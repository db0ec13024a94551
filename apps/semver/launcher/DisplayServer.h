#pragma once
// Whether this process has a display server to show a window on. A build machine often has none; a run
// that needs no window then does without the toolkit, and one that needs a window fails at once.

class DisplayServer {
public:
    // True when WAYLAND_DISPLAY names a compositor socket that accepts a connection, or DISPLAY names an
    // X server that the X library can open (a display that exists but refuses this client counts as none).
    // With both unset, the answer costs nothing. Asked once per process: an X connection that it opens stays
    // open until the process ends. On Windows: true when a window can be created, which a desktop always
    // allows (Wine without an X display does not).
    static bool reachable();
};
