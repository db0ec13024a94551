/*
 * Judges a text by its first line feed alone: "a\r\nb\n" counts as CR LF.
 */
#include "zyl_toolsBox/lineEnds.h"

namespace zyl_toolsBox {

std::string_view lineEndOf(std::string_view text) {
    const std::size_t lineFeed = text.find('\n');
    if (lineFeed == std::string_view::npos) return systemLineEnd;
    // A line feed at position 0 has no byte before it to look at.
    return lineFeed > 0 && text[lineFeed - 1] == '\r' ? "\r\n" : "\n";
}

}  // namespace zyl_toolsBox
