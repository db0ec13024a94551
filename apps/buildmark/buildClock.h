#pragma once
// The clock that stamps a run: the local time now, or the time that a reproducible build fixes with
// SOURCE_DATE_EPOCH (seconds since 1970-01-01 00:00:00 UTC) so that rebuilds from the same sources give the
// same bytes. A fixed time is shown in UTC, so that every time zone gives the same text too.

#include <ctime>
#include <string>

class buildClock {
public:
    // Reads SOURCE_DATE_EPOCH; unset or empty leaves the system clock in charge. Throws
    // std::invalid_argument, naming the variable and its value, when that value is anything but decimal
    // digits of a time whose date the calendar can show.
    buildClock();

    // The clock's time in the strftime `pattern`.
    std::string now(const char* pattern) const;

private:
    bool fixed = false;
    std::tm fixedTime{};  // the fixed time in UTC
};
