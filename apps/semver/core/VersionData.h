#pragma once
// The eight values of a project's version: three texts, four counters and the build date.
// A plain value type; the application and the dialog keep copies of it to restore or commit.

#include <cstdint>
#include <string>

namespace core::semver {

class VersionData {
public:
    // Texts empty, counters 0, buildDate the build clock's time (BuildClock::now()).
    VersionData();
    VersionData(const VersionData&) = default;
    VersionData& operator=(const VersionData&) = default;

    std::string companyName;
    std::string productName;
    std::string copyright;
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::uint64_t build = 0;
    std::int64_t buildDate;  // seconds since the epoch
};

// Equal when all eight values are.
bool operator==(const VersionData& left, const VersionData& right);
bool operator!=(const VersionData& left, const VersionData& right);

}  // namespace core::semver
