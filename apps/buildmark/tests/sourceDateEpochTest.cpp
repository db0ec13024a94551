// SOURCE_DATE_EPOCH as reproducible builds set it: "-i" stamps that time in UTC whatever the time zone,
// refuses an invalid value before it touches a file, and keeps the local clock when the variable is unset or empty.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

#include "buildmarkRun.h"
#include "replaced.h"
#include "runCase.h"
#include "sampleFiles.h"
#include "scopedEnvironment.h"
#include "stamps.h"

using testsupport::ScratchFolder;

namespace {

struct fixedCase {
    const char* name;
    const char* epoch;
    const char* zone;
    stamps expected;
};

const stamps november2023{"20231114221320", "2023-11-14 22:13:20"};

const fixedCase fixedCases[] = {
    {"UTC", "1700000000", "UTC", november2023},
    {"fourteen hours east", "1700000000", "ABC-14", november2023},
    {"eleven hours west", "1700000000", "XYZ+11", november2023},
    {"leading zeros", "0001700000000", "ABC-14", november2023},
    {"the epoch", "0", "ABC-14", {"19700101000000", "1970-01-01 00:00:00"}},
    {"last date of the calendar", "67767976233532799", "XYZ+11", {"21474836471231235959", "2147483647-12-31 23:59:59"}},
};

const char* const invalidValues[] = {
    "-1",
    "+1",
    "-0",
    "1a",
    "abc",
    " 1",
    "1 ",
    "1.5",
    "1e9",
    "0x10",
    "67767976233532800",    // its year is beyond an int
    "9223372036854775808",  // beyond time_t
};

// The local time now, as the build date is written.
std::string localNow() {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    return std::string(text, std::strftime(text, sizeof text, "%F %T", &local));
}

// A build date's digits, as the guard shows them.
std::string digitsOf(const std::string& date) { return replaced(replaced(replaced(date, "-", ""), " ", ""), ":", ""); }

}  // namespace

TEST(sourceDateEpoch, stampsTheFixedTimeInUtcWhateverTheTimeZone) {
    for (const auto& c : fixedCases) {
        const scopedEnvironment environment({{"SOURCE_DATE_EPOCH", c.epoch}, {"TZ", c.zone}});
        expectRun({c.name,
                   {"-i"},
                   {{"appVersion.conf", completeConf}, {"appVersion.h", earlierHeader}},
                   "",
                   incrementOut,
                   "",
                   0,
                   {{"appVersion.conf", withStamps(raisedConf, c.expected)},
                    {"appVersion.h", withStamps(raisedHeader, c.expected)}}});
    }
}

TEST(sourceDateEpoch, anInvalidValueFailsBeforeAnyFileIsTouched) {
    for (const char* value : invalidValues) {
        const scopedEnvironment environment({{"SOURCE_DATE_EPOCH", value}});
        expectRun({value,
                   {"-i"},
                   {{"appVersion.conf", completeConf}, {"appVersion.h", earlierHeader}},
                   "",
                   incrementOut,
                   std::string("Invalid SOURCE_DATE_EPOCH \"") + value +
                       "\": expected seconds since 1970-01-01 00:00:00 UTC, in digits, of a date that the calendar "
                       "can show\n",
                   255,
                   {{"appVersion.conf", completeConf}, {"appVersion.h", earlierHeader}}});
    }
}

// A value with a line end in it is shown escaped: the failure stays one line on standard error.
TEST(sourceDateEpoch, anInvalidValueIsShownOnOneLine) {
    const scopedEnvironment environment({{"SOURCE_DATE_EPOCH", "1700000000\nEvil: line"}});
    expectRun({"line feed",
               {"-i"},
               {{"appVersion.conf", completeConf}},
               "",
               incrementOut,
               "Invalid SOURCE_DATE_EPOCH \"1700000000\\nEvil: line\": expected seconds since 1970-01-01 00:00:00 "
               "UTC, in digits, of a date that the calendar can show\n",
               255,
               {{"appVersion.conf", completeConf}}});
}

TEST(sourceDateEpoch, unsetOrEmptyLeavesTheLocalClock) {
    for (const char* epoch : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(epoch ? "empty" : "unset");
        const scopedEnvironment environment({{"SOURCE_DATE_EPOCH", epoch}, {"TZ", "ABC-14"}});
        ScratchFolder folder;
        folder.write("appVersion.conf", completeConf);
        const std::string before = localNow();
        const testsupport::Finished result = runBuildmark({"-i"}, folder.path());
        const std::string after = localNow();
        EXPECT_EQ(result.out, incrementOut);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);

        const std::string conf = folder.read("appVersion.conf");
        const std::string header = folder.read("appVersion.h");
        const stamps found = stampsIn(conf + header);
        EXPECT_EQ(conf, withStamps(raisedConf, found));
        EXPECT_EQ(header, withStamps(raisedHeader, found));
        EXPECT_LE(before, found.date);
        EXPECT_LE(found.date, after);
        // The guard reads the clock on its own, perhaps a second later.
        EXPECT_LE(digitsOf(before), found.guard);
        EXPECT_LE(found.guard, digitsOf(after));
    }
}

// Two clean builds of one checkout, in different seconds and time zones, give the same bytes.
TEST(sourceDateEpoch, copiesOfOneFolderGiveIdenticalFiles) {
    ScratchFolder first;
    ScratchFolder second;
    first.write("appVersion.conf", completeConf);
    std::filesystem::copy(first.path(), second.path(), std::filesystem::copy_options::recursive);
    const char* zones[] = {"UTC", "ABC-14"};
    const ScratchFolder* folders[] = {&first, &second};
    for (int run = 0; run < 2; ++run) {
        if (run > 0) std::this_thread::sleep_until(std::chrono::system_clock::now() + std::chrono::milliseconds(1100));
        const scopedEnvironment environment({{"SOURCE_DATE_EPOCH", "1700000000"}, {"TZ", zones[run]}});
        EXPECT_EQ(runBuildmark({"-i"}, folders[run]->path()).status, 0);
    }
    ASSERT_EQ(first.names(), second.names());
    for (const auto& name : first.names()) EXPECT_EQ(first.read(name), second.read(name)) << name;
}
