/*
 * Builds version records for the tests and prints them for GoogleTest's failure messages.
 */
#include "VersionValues.h"

// The texts must not be null, and each ends at its first zero byte, since strings are assigned
// from plain pointers.
core::semver::VersionData makeData(const char* companyName, const char* productName, const char* copyright,
                                   std::uint64_t major, std::uint64_t minor, std::uint64_t patch, std::uint64_t build,
                                   std::int64_t buildDate) {
    core::semver::VersionData data;
    data.companyName = companyName;
    data.productName = productName;
    data.copyright = copyright;
    data.major = major;
    data.minor = minor;
    data.patch = patch;
    data.build = build;
    data.buildDate = buildDate;
    return data;
}

namespace core::semver {

// Stands in the namespace of VersionData, where GoogleTest's argument-dependent lookup finds it.
void PrintTo(const VersionData& data, std::ostream* out) {
    *out << "\ncompanyName = " << data.companyName << "\nproductName = " << data.productName
         << "\ncopyright = " << data.copyright << "\nmajor = " << data.major << "\nminor = " << data.minor
         << "\npatch = " << data.patch << "\nbuild = " << data.build << "\nbuildDate = " << data.buildDate;
}

}  // namespace core::semver
