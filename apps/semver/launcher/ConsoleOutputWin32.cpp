#include "launcher/ConsoleOutput.h"

#include <windows.h>

#include <cstdio>
#include <iostream>

namespace {

// True when the standard stream `which` (STD_OUTPUT_HANDLE, STD_ERROR_HANDLE) leads to a console, a file
// or a pipe.
bool leadsAnywhere(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void ConsoleOutput::connect() {
    if (leadsAnywhere(STD_OUTPUT_HANDLE) || leadsAnywhere(STD_ERROR_HANDLE)) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
    std::cout.clear();
    std::cerr.clear();
}

void ConsoleOutput::showUsage(const std::string& text) {
    if (leadsAnywhere(STD_ERROR_HANDLE)) {
        std::cerr << text << std::flush;
    } else if (leadsAnywhere(STD_OUTPUT_HANDLE)) {
        std::cout << text << std::flush;
    } else {
        MessageBoxA(nullptr, text.c_str(), "Vernick", MB_OK | MB_ICONINFORMATION);
    }
}
