#include "zyl_toolsBox/buildClock.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace zyl_toolsBox {

namespace {

constexpr const char* variable = "SOURCE_DATE_EPOCH";

// value as it stands between the message's double quotes: quotes, backslashes and every byte that is no
// printable ASCII escaped as in C, so that the message stays one plain line and shows every byte of the value.
std::string quoted(const char* value) {
    std::string text;
    for (const char* at = value; *at; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        if (*at == '"' || *at == '\\') {
            text += '\\';
            text += *at;
        } else if (*at == '\n') {
            text += "\\n";
        } else if (*at == '\r') {
            text += "\\r";
        } else if (*at == '\t') {
            text += "\\t";
        } else if (byte < 0x20 || byte >= 0x7F) {
            // Three octal digits, where a hexadecimal escape would take a digit that follows as its own.
            text += '\\';
            text += static_cast<char>('0' + (byte >> 6));
            text += static_cast<char>('0' + ((byte >> 3) & 7));
            text += static_cast<char>('0' + (byte & 7));
        } else {
            text += *at;
        }
    }
    return text;
}

// Why value cannot be the fixed time.
std::invalid_argument invalid(const char* value) {
    return std::invalid_argument(std::string("Invalid ") + variable + " \"" + quoted(value) +
                                 "\": expected seconds since 1970-01-01 00:00:00 UTC, in digits, of a date"
                                 " that the calendar can show");
}

}  // namespace

buildClock::buildClock() {
    const char* value = std::getenv(variable);
    if (!value || !*value) return;
    const char* end = value + std::strlen(value);
    std::time_t seconds = 0;
    const auto [stop, error] = std::from_chars(value, end, seconds);
    // from_chars takes a minus sign, which the variable's rules do not allow.
    if (*value < '0' || *value > '9' || error != std::errc() || stop != end) throw invalid(value);
    fixed = true;
    fixedTime = static_cast<std::int64_t>(seconds);
    // A date that the calendar cannot show could be neither a build date nor a guard.
    std::tm shown{};
    if (!calendar(fixedTime, shown)) throw invalid(value);
}

std::int64_t buildClock::now() const { return fixed ? fixedTime : static_cast<std::int64_t>(std::time(nullptr)); }

bool buildClock::calendar(std::int64_t seconds, std::tm& out) const {
    const auto time = static_cast<std::time_t>(seconds);
    const bool converted = fixed ? gmtime_r(&time, &out) != nullptr : localtime_r(&time, &out) != nullptr;
    // strftime would print a year beyond an int wrapped round.
    return converted && out.tm_year <= INT_MAX - 1900;
}

}  // namespace zyl_toolsBox
