/*
 * Builds a version record from eight values and compares two records with one EXPECT per field;
 * these do not stop at the first difference, so one run reports all fields that differ.
 */
#include "VersionValues.h"

#include <gtest/gtest.h>

// The texts must not be null, and each ends at its first NUL byte.
core::semver::VersionData makeData(const char* companyName, const char* productName, const char* copyright,
                                   std::uint64_t major, std::uint64_t minor, std::uint64_t patch,
                                   std::uint64_t build, std::int64_t buildDate) {
    // A new record takes the current time as its buildDate, so that field must be set too.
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

void expectSameData(const core::semver::VersionData& expected, const core::semver::VersionData& actual) {
    EXPECT_EQ(expected.companyName, actual.companyName);
    EXPECT_EQ(expected.productName, actual.productName);
    EXPECT_EQ(expected.copyright, actual.copyright);
    EXPECT_EQ(expected.major, actual.major);
    EXPECT_EQ(expected.minor, actual.minor);
    EXPECT_EQ(expected.patch, actual.patch);
    EXPECT_EQ(expected.build, actual.build);
    EXPECT_EQ(expected.buildDate, actual.buildDate);
}
