/*
 * Converts the text in 64 bits with strtoll, then narrows the number once it is known to fit.
 */
#include "zyl_toolsBox/toInt.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace zyl_toolsBox {

std::int32_t toInt(const std::string& text) {
    const char* start = text.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    const long long value = std::strtoll(start, &end, 10);
    if (end == start) throw std::invalid_argument("invalid stoi argument");
    if (errno == ERANGE || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        throw std::out_of_range("stoi argument out of range");
    return static_cast<std::int32_t>(value);
}

}  // namespace zyl_toolsBox
