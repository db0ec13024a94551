/*
 * Checks the plain value behaviour of version records: their defaults, copying, assignment and
 * equality, then the defaults of SemVer and its shared instance. The tests take a fresh sample()
 * as the expected value, so a change that leaked from one record into another would show.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "VersionValues.h"
#include "core/SemVer.h"

using core::semver::SemVer;
using core::semver::VersionData;

namespace {

VersionData sample() { return makeData("Zyl & Co", "Vernick", "(c) 2024", 1, 4, 7, 20, 1700000000); }

}  // namespace

TEST(VersionData, StartsEmptyAtTheCurrentTime) {
    // Reading the clock on both sides of the construction gives a range for buildDate, so a second
    // that ticks over in between does no harm.
    const std::time_t before = std::time(nullptr);
    const VersionData data;
    const std::time_t after = std::time(nullptr);
    EXPECT_EQ("", data.companyName);
    EXPECT_EQ("", data.productName);
    EXPECT_EQ("", data.copyright);
    EXPECT_EQ(0u, data.major);
    EXPECT_EQ(0u, data.minor);
    EXPECT_EQ(0u, data.patch);
    EXPECT_EQ(0u, data.build);
    EXPECT_LE(before, data.buildDate);
    EXPECT_GE(after, data.buildDate);
}

TEST(VersionData, CopiesShareNothing) {
    const VersionData source = sample();
    VersionData copy(source);
    EXPECT_EQ(source, copy);
    copy.companyName += " Ltd";
    copy.copyright.clear();
    copy.build = 21;
    VersionData assigned;
    assigned = source;
    // Changes one character in place, which would reach source if the two texts shared their
    // storage.
    assigned.productName[0] = 'v';
    EXPECT_EQ(sample(), source);
}

TEST(VersionData, SelfAssignmentKeepsEveryField) {
    VersionData data = sample();
    // Assigning through a reference avoids the warning compilers give for a plain data = data.
    VersionData& same = data;
    data = same;
    EXPECT_EQ(sample(), data);
}

// The tests compare whole records, so equality must see every field.
TEST(VersionData, EqualOnlyWhenEveryFieldIs) {
    EXPECT_TRUE(sample() == sample());
    // Each row differs from sample() in exactly one field, in the order of makeData's arguments,
    // so an equality that skips a field fails on that field's row.
    const VersionData differing[] = {
        makeData("Zyl & Co.", "Vernick", "(c) 2024", 1, 4, 7, 20, 1700000000),
        makeData("Zyl & Co", "vernick", "(c) 2024", 1, 4, 7, 20, 1700000000),
        makeData("Zyl & Co", "Vernick", "(c) 2025", 1, 4, 7, 20, 1700000000),
        makeData("Zyl & Co", "Vernick", "(c) 2024", 2, 4, 7, 20, 1700000000),
        makeData("Zyl & Co", "Vernick", "(c) 2024", 1, 5, 7, 20, 1700000000),
        makeData("Zyl & Co", "Vernick", "(c) 2024", 1, 4, 8, 20, 1700000000),
        makeData("Zyl & Co", "Vernick", "(c) 2024", 1, 4, 7, 21, 1700000000),
        makeData("Zyl & Co", "Vernick", "(c) 2024", 1, 4, 7, 20, 1700000001),
    };
    for (const VersionData& other : differing) {
        // Both operators are checked, as != could be wrong while == is right.
        EXPECT_FALSE(other == sample()) << testing::PrintToString(other);
        EXPECT_TRUE(other != sample()) << testing::PrintToString(other);
    }
}

TEST(SemVer, StartsEmptyAndNotLoaded) {
    const std::time_t before = std::time(nullptr);
    const SemVer record;
    EXPECT_FALSE(record.loaded);
    EXPECT_EQ("", record.data.companyName);
    EXPECT_EQ(0u, record.data.build);
    EXPECT_LE(before, record.data.buildDate);
}

TEST(SemVer, InstanceIsOneObject) {
    // Compares addresses: repeated calls to instance(), and holder() too, must lead to the same
    // object.
    SemVer* first = SemVer::instance().get();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, SemVer::instance().get());
    EXPECT_EQ(first, SemVer::holder().get());
}
