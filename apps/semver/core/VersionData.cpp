/*
 * Stamps new data with the build clock's time and compares two records through the tuples of
 * valuesOf.
 */
#include "core/VersionData.h"

#include <tuple>

#include "core/BuildClock.h"

namespace core::semver {

VersionData::VersionData() : buildDate(BuildClock().now()) {}

namespace {

// The tuple holds references into data, so it must not outlive it; a field left out here would
// escape both comparisons.
auto valuesOf(const VersionData& data) {
    return std::tie(data.companyName, data.productName, data.copyright, data.major, data.minor, data.patch, data.build,
                    data.buildDate);
}

}  // namespace

bool operator==(const VersionData& left, const VersionData& right) { return valuesOf(left) == valuesOf(right); }

bool operator!=(const VersionData& left, const VersionData& right) { return !(left == right); }

}  // namespace core::semver
