/*
 * Turns each expected error into its Windows code and asks the system for the message, trimmed so
 * that tests can compare it within a line.
 */
#include <windows.h>

#include "systemReasons.h"

namespace reasons {

namespace {

DWORD codeOf(win32Error error) {
    switch (error) {
        case win32Error::pathNotFound:
            return ERROR_PATH_NOT_FOUND;
        case win32Error::accessDenied:
            return ERROR_ACCESS_DENIED;
        case win32Error::fileTooLarge:
            return ERROR_FILE_TOO_LARGE;
        case win32Error::diskFull:
            return ERROR_DISK_FULL;
        case win32Error::writeProtect:
            return ERROR_WRITE_PROTECT;
        case win32Error::cantResolve:
            return ERROR_CANT_RESOLVE_FILENAME;
        case win32Error::tooManyOpen:
            return ERROR_TOO_MANY_OPEN_FILES;
        case win32Error::sharingViolation:
            return ERROR_SHARING_VIOLATION;
    }
    return ERROR_INVALID_PARAMETER;
}

}  // namespace

std::string textOf(win32Error error) {
    // FormatMessageA allocates the text itself and stores its address here, hence the cast;
    // LocalFree releases it.
    char* text = nullptr;
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, codeOf(error), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    // A message that cannot be found gives an empty string.
    std::string found = length > 0 ? std::string(text, length) : std::string();
    if (text) LocalFree(text);
    // "Access is denied." with its line end loses the period too. If nothing else remains, npos +
    // 1 wraps to 0 and the result is empty.
    return found.substr(0, found.find_last_not_of(".\r\n ") + 1);
}

}  // namespace reasons
