#pragma once
// Sets the process's time zone (TZ) for as long as it lives, so that date texts are known in advance.
// The previous TZ, or its absence, is put back afterwards.

#include <optional>
#include <string>

class TimeZone {
public:
    // zone: a TZ value such as "UTC" or "EET-2".
    explicit TimeZone(const char* zone);
    virtual ~TimeZone();
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    std::optional<std::string> previous;
};
