/*
 * Detects which line end a text uses and rewrites LF text with a given one, character by
 * character.
 */
#include "core/LineEnds.h"

namespace core::semver {

std::string_view lineEndOf(std::string_view text) {
    const std::size_t lineFeed = text.find('\n');
    if (lineFeed == std::string_view::npos) return systemLineEnd;
    // A line feed at index 0 has nothing before it; the first test keeps lineFeed - 1 from
    // wrapping around.
    return lineFeed > 0 && text[lineFeed - 1] == '\r' ? "\r\n" : "\n";
}

std::string withLineEnds(std::string_view text, std::string_view lineEnd) {
    if (lineEnd == "\n") return std::string(text);
    std::string converted;
    converted.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n')
            converted += lineEnd;
        else
            converted += c;
    }
    return converted;
}

}  // namespace core::semver
