/*
 * Turns a Win32 error number into UTF-8 text: the system's UTF-16 message is fetched, trimmed at
 * its end and converted.
 */
#include "core/SystemReason.h"

#include <windows.h>

namespace core::semver {

std::string systemReason(unsigned long error) {
    wchar_t* text = nullptr;
    // The call allocates the buffer itself and stores its address in text, hence the cast; inserts
    // such as %1 stay unexpanded because no arguments are passed.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide = length > 0 ? std::wstring(text, length) : std::wstring();
    if (text) LocalFree(text);
    while (!wide.empty() &&
           (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L'.' || wide.back() == L' '))
        wide.pop_back();
    if (wide.empty()) return "error " + std::to_string(error);
    // Vernick's lines are UTF-8, as its window and its tests read them.
    const int size = static_cast<int>(wide.size());
    // The first call only measures and the second fills; with an explicit size no terminating zero
    // is counted.
    std::string bytes(
        static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr)),
        '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
    return bytes;
}

}  // namespace core::semver
