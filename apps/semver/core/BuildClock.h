#pragma once
// The clock that stamps build dates. A reproducible build fixes it with SOURCE_DATE_EPOCH (seconds since
// 1970-01-01 00:00:00 UTC), so that rebuilds from the same sources give the same bytes; dates are then shown
// in UTC, so that every time zone gives the same text too.

#include <cstdint>
#include <ctime>

namespace core::semver {

class BuildClock {
public:
    // Seconds since the epoch: SOURCE_DATE_EPOCH when it is set and not empty, else the system clock.
    // Throws std::invalid_argument, naming the variable and its value, when that value is anything but
    // decimal digits of a number that time_t holds.
    static std::int64_t now();
    // seconds as calendar time: UTC when SOURCE_DATE_EPOCH is set and not empty, else local time.
    // False when the calendar cannot hold it, or its year an int.
    static bool calendar(std::int64_t seconds, std::tm& out);
    // False, after one line on standard error naming the variable and its value, when now() would throw.
    static bool checkEnvironment();
};

}  // namespace core::semver
