#include "core/BuildClock.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <string>

namespace core::semver {

namespace {

constexpr const char* variable = "SOURCE_DATE_EPOCH";

// The variable's value; null when it is unset or empty, which leaves the system clock in charge.
const char* fixedTime() {
    const char* value = std::getenv(variable);
    return value && *value ? value : nullptr;
}

}  // namespace

std::int64_t BuildClock::now() {
    const char* value = fixedTime();
    if (!value) return static_cast<std::int64_t>(std::time(nullptr));
    const char* end = value + std::strlen(value);
    std::time_t seconds = 0;
    const auto [stop, error] = std::from_chars(value, end, seconds);
    // from_chars takes a minus sign, which the variable's rules do not allow.
    if (*value < '0' || *value > '9' || error != std::errc() || stop != end)
        throw std::invalid_argument(std::string("invalid ") + variable + " \"" + value +
                                    "\": expected seconds since 1970-01-01 00:00:00 UTC, in digits, up to " +
                                    std::to_string(std::numeric_limits<std::time_t>::max()));
    return static_cast<std::int64_t>(seconds);
}

bool BuildClock::calendar(std::int64_t seconds, std::tm& out) {
    const auto time = static_cast<std::time_t>(seconds);
    const bool converted = fixedTime() ? gmtime_r(&time, &out) != nullptr : localtime_r(&time, &out) != nullptr;
    // strftime would print a year beyond an int wrapped round.
    return converted && out.tm_year <= INT_MAX - 1900;
}

bool BuildClock::checkEnvironment() {
    try {
        now();
        return true;
    } catch (const std::invalid_argument& error) {
        std::cerr << error.what() << std::endl;
        return false;
    }
}

}  // namespace core::semver
