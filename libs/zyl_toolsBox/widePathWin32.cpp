/*
 * Converts a name in two calls, one to measure the result and one to fill it.
 */
#include "zyl_toolsBox/widePath.h"

#include <windows.h>

namespace zyl_toolsBox {

std::wstring widePath(const std::string& name) {
    // MultiByteToWideChar fails on a length of 0, so an empty name returns early.
    if (name.empty()) return {};
    const int size = static_cast<int>(name.size());
    const int length = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    if (length > 0) MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name.data(), size, wide.data(), length);
    return wide;
}

}  // namespace zyl_toolsBox
