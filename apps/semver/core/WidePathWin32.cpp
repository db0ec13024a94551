/*
 * Converts a name to UTF-16 in two calls, one to measure and one to fill.
 */
#include "core/WidePath.h"

#include <windows.h>

namespace core::semver {

std::wstring widePath(const std::string& name) {
    const int size = static_cast<int>(name.size());
    // MultiByteToWideChar rejects a size of 0, so an empty name skips it; invalid bytes give
    // length 0 too.
    const int length =
        name.empty() ? 0 : MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (length > 0) MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name.data(), size, wide.data(), length);
    return wide;
}

}  // namespace core::semver
