/*
 * Turns a Win32 error number into text fit for the end of a message line: the system's wide text
 * is fetched, trimmed at its end and converted to the ANSI code page. An error without text yields
 * its number instead.
 */
#include "zyl_toolsBox/systemReason.h"

#include <windows.h>

namespace zyl_toolsBox {

std::string systemReason(unsigned long error) {
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide = length > 0 ? std::wstring(text, length) : std::wstring();
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text, which the caller must
    // free with LocalFree; `wide` already holds a copy.
    if (text) LocalFree(text);
    // "Access is denied.\r\n" becomes "Access is denied".
    while (!wide.empty() &&
           (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L'.' || wide.back() == L' '))
        wide.pop_back();
    if (wide.empty()) return "error " + std::to_string(error);
    // Characters the code page lacks become its default character rather than losing the line.
    const int size = static_cast<int>(wide.size());
    // The first call only measures: bytes can outnumber wide characters in a multibyte code page.
    // The second fills the string.
    std::string bytes(
        static_cast<std::size_t>(WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr)),
        '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), size, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
    return bytes;
}

}  // namespace zyl_toolsBox
