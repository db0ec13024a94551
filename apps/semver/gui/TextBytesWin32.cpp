#include "gui/TextBytes.h"

#include <windows.h>

#include <algorithm>
#include <climits>

// Windows' own UTF-8 conversions: an invalid sequence becomes U+FFFD, and so does a lone surrogate on
// the way back, so both directions always succeed.
namespace {

// Sizes the conversions take, whose results stay within theirs (three bytes at most for a UTF-16 unit). A
// control holds far less: a longer text is shown cut, and kept as it is unless it is edited.
int convertible(std::size_t size) { return static_cast<int>(std::min<std::size_t>(size, INT_MAX / 3)); }

}  // namespace

wxString TextBytes::decoded(const std::string& bytes) {
    if (bytes.empty()) return wxString();
    const int size = convertible(bytes.size());
    std::wstring characters(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0)),
                            L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, characters.data(), static_cast<int>(characters.size()));
    return wxString(characters.data(), characters.size());
}

std::string TextBytes::encoded(const wxString& text) {
    const std::wstring characters = text.ToStdWstring();
    if (characters.empty()) return std::string();
    const int size = convertible(characters.size());
    std::string bytes(static_cast<std::size_t>(
                          WideCharToMultiByte(CP_UTF8, 0, characters.data(), size, nullptr, 0, nullptr, nullptr)),
                      '\0');
    WideCharToMultiByte(CP_UTF8, 0, characters.data(), size, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                        nullptr);
    return bytes;
}
