/*
 * Copies the old TZ before setenv replaces it, and calls tzset after each change to apply it.
 */
#include "TimeZone.h"

#include <cstdlib>
#include <ctime>

TimeZone::TimeZone(const char* zone) {
    if (const char* current = std::getenv("TZ")) previous = current;
    setenv("TZ", zone, 1);
    tzset();
}

TimeZone::~TimeZone() {
    if (previous)
        setenv("TZ", previous->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
