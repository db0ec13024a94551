#include "buildClock.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

buildClock::buildClock() {
    const char* variable = "SOURCE_DATE_EPOCH";
    const char* value = std::getenv(variable);
    if (!value || !*value) return;
    const char* end = value + std::strlen(value);
    std::time_t seconds = 0;
    const auto [stop, error] = std::from_chars(value, end, seconds);
    // from_chars takes a minus sign, which the variable's rules do not allow. A year that an int cannot hold
    // could be neither a build date nor a guard: strftime would print it wrapped round.
    if (*value < '0' || *value > '9' || error != std::errc() || stop != end || !gmtime_r(&seconds, &fixedTime) ||
        fixedTime.tm_year > INT_MAX - 1900)
        throw std::invalid_argument(std::string("Invalid ") + variable + " \"" + value +
                                    "\": expected seconds since 1970-01-01 00:00:00 UTC, in digits, of a date"
                                    " that the calendar can show");
    fixed = true;
}

std::string buildClock::now(const char* pattern) const {
    std::tm shown = fixedTime;
    if (!fixed) {
        const std::time_t seconds = std::time(nullptr);
        localtime_r(&seconds, &shown);
    }
    char text[32];
    return std::string(text, std::strftime(text, sizeof text, pattern, &shown));
}
