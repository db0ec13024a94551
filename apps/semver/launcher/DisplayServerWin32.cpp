#include "launcher/DisplayServer.h"

#include <windows.h>

// A Windows desktop always takes windows, in a build service's session too, where they exist unseen.
// Wine without an X display is the exception: there the creation of a window fails.
bool DisplayServer::reachable() {
    const HWND window =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) return false;
    DestroyWindow(window);
    return true;
}

std::string DisplayServer::name() { return "of this desktop"; }

// The desktop is part of the system that runs the program; it does not stop answering on its own.
void DisplayServer::watch(std::function<void(const char*)>) {}

void DisplayServer::standDown() {}
