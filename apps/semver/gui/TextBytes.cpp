/*
 * Converts between the bytes of the C locale's encoding and the toolkit's characters, decoding one
 * character at a time and encoding the whole text at once.
 */
#include "gui/TextBytes.h"

#include <cwchar>

wxString TextBytes::decoded(const std::string& bytes) {
    wxString text;
    std::mbstate_t state{};
    for (std::size_t at = 0; at < bytes.size();) {
        wchar_t character = 0;
        const std::size_t used = std::mbrtowc(&character, bytes.data() + at, bytes.size() - at, &state);
        // -1 means an invalid sequence, -2 one cut off by the end of the bytes. Only one byte is
        // skipped, so decoding can resume at the next.
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) {
            text += wxUniChar(0xFFFD);
            state = std::mbstate_t{};
            ++at;
        } else {
            text += character;
            // mbrtowc returns 0 for a zero byte, which still has to be stepped over or the loop
            // would not end.
            at += used == 0 ? 1 : used;
        }
    }
    return text;
}

std::string TextBytes::encoded(const wxString& text) {
    const wxScopedCharBuffer bytes = text.mb_str(wxConvLibc);
    // No bytes from a text that is not empty means that the conversion failed.
    if (bytes.length() == 0 && !text.empty()) return text.utf8_string();
    return std::string(bytes.data(), bytes.length());
}
