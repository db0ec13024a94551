/*
 * Chooses where text goes by probing the standard handles at each call, with no result remembered
 * between connect and showUsage.
 */
#include "launcher/ConsoleOutput.h"

#include <windows.h>

#include <cstdio>

#include "core/StandardStreams.h"

namespace {

// True when the standard stream `which` (STD_OUTPUT_HANDLE, STD_ERROR_HANDLE) leads to a console, a file
// or a pipe.
bool leadsAnywhere(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    // Null means no handle was set, INVALID_HANDLE_VALUE that the query failed.
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void ConsoleOutput::connect() {
    // One usable stream is enough to leave both untouched, as with stdout sent to a file.
    if (leadsAnywhere(STD_OUTPUT_HANDLE) || leadsAnywhere(STD_ERROR_HANDLE)) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    // Attaching alone does not reopen the C runtime's streams.
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
}

void ConsoleOutput::showUsage(const std::string& text) {
    if (leadsAnywhere(STD_ERROR_HANDLE)) {
        core::semver::printError(text);
    } else if (leadsAnywhere(STD_OUTPUT_HANDLE)) {
        core::semver::printOut(text);
    } else {
        MessageBoxA(nullptr, text.c_str(), "Vernick", MB_OK | MB_ICONINFORMATION);
    }
}
