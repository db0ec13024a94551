#pragma once
// The clock that stamps a run: the system's time now, or the time that a reproducible build fixes with
// SOURCE_DATE_EPOCH (seconds since 1970-01-01 00:00:00 UTC) so that rebuilds from the same sources give the
// same bytes. A fixed time is shown in UTC, so that every time zone gives the same text too.

#include <cstdint>
#include <ctime>

namespace zyl_toolsBox {

class buildClock {
public:
    // Reads SOURCE_DATE_EPOCH; unset or empty leaves the system clock in charge. Throws
    // std::invalid_argument, naming the variable and its value, when that value is anything but decimal
    // digits of a time whose date the calendar can show.
    buildClock();

    // Seconds since the epoch: the fixed time, or the system clock's.
    std::int64_t now() const;
    // seconds as calendar time: UTC when the time is fixed, else local time. False when the calendar cannot
    // hold it, or its year an int.
    bool calendar(std::int64_t seconds, std::tm& out) const;

private:
    bool fixed = false;
    std::int64_t fixedTime = 0;
};

}  // namespace zyl_toolsBox
