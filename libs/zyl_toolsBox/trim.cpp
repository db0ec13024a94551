/*
 * Finds both ends of the kept span, then copies it.
 */
#include "zyl_toolsBox/trim.h"

namespace zyl_toolsBox {

std::string trim(const std::string& text, const std::string& characters) {
    const auto first = text.find_first_not_of(characters);
    // With nothing to keep, substr would throw at npos.
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(characters);
    return text.substr(first, last - first + 1);
}

}  // namespace zyl_toolsBox
