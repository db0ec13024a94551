// SOURCE_DATE_EPOCH as reproducible builds set it: a silent release run stamps that time and writes it in UTC
// whatever the time zone, refuses an invalid value before it touches a file, and keeps the local clock when
// the variable is unset or empty.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <thread>

#include "VernickRunTest.h"
#include "replaced.h"

using testsupport::raisedHeader;
using testsupport::raisedXml;
using testsupport::ScratchFolder;

namespace {

struct Fixed {
    const char* name;
    const char* epoch;
    const char* zone;
    const char* savedDate;   // as version.xml holds it
    const char* headerDate;  // and as version.h shows it
};

const Fixed fixed[] = {
    {"Utc", "1700000000", "UTC", "1700000000", "2023-11-14 - 22:13:20"},
    {"FourteenHoursEast", "1700000000", "ABC-14", "1700000000", "2023-11-14 - 22:13:20"},
    {"ElevenHoursWest", "1700000000", "XYZ+11", "1700000000", "2023-11-14 - 22:13:20"},
    {"LeadingZeros", "0001700000000", "ABC-14", "1700000000", "2023-11-14 - 22:13:20"},
    {"TheEpoch", "0", "ABC-14", "0", "1970-01-01 - 00:00:00"},
    // Beyond the calendar's years the header says so in place of a date.
    {"LargestTime", "9223372036854775807", "XYZ+11", "9223372036854775807", "invalid date"},
};

struct Invalid {
    const char* name;
    const char* epoch;
};

const Invalid invalid[] = {
    {"Negative", "-1"},
    {"Plus", "+1"},
    {"MinusZero", "-0"},
    {"TrailingLetter", "1a"},
    {"Letters", "abc"},
    {"LeadingBlank", " 1"},
    {"TrailingBlank", "1 "},
    {"Fraction", "1.5"},
    {"Exponent", "1e9"},
    {"Hexadecimal", "0x10"},
    {"BeyondTimeT", "9223372036854775808"},
};

class VernickSourceDateEpochTest : public VernickRunTest {
protected:
    void SetUp() override { dir.write("version.xml", testsupport::storedXml); }

    // Vernick -s -r with these environment entries after the base's own.
    testsupport::Finished runWith(const std::vector<std::string>& env, const std::string& folder) {
        testsupport::Launch launch = vernick({"-s", "-r"});
        launch.env.insert(launch.env.end(), env.begin(), env.end());
        launch.dir = folder;
        before = std::time(nullptr);
        testsupport::Finished finished = testsupport::runToEnd(launch);
        after = std::time(nullptr);
        return finished;
    }
};

class VernickFixedTimeTest : public VernickSourceDateEpochTest, public testing::WithParamInterface<Fixed> {};
class VernickInvalidTimeTest : public VernickSourceDateEpochTest, public testing::WithParamInterface<Invalid> {};

}  // namespace

TEST_P(VernickFixedTimeTest, StampsTheTimeAndWritesItInUtc) {
    const testsupport::Finished finished = runWith(
        {std::string("SOURCE_DATE_EPOCH=") + GetParam().epoch, std::string("TZ=") + GetParam().zone}, dir.path());
    EXPECT_EQ(finished.status, 0);
    EXPECT_EQ(finished.out, logoLine);
    EXPECT_EQ(finished.err, "");
    EXPECT_EQ(dir.read("version.xml"), replaced(raisedXml, "@DATE@", GetParam().savedDate));
    EXPECT_EQ(dir.read("version.h"), replaced(raisedHeader, "@DATE@", GetParam().headerDate));
}

INSTANTIATE_TEST_SUITE_P(SourceDateEpoch, VernickFixedTimeTest, testing::ValuesIn(fixed),
                         [](const testing::TestParamInfo<Fixed>& info) { return std::string(info.param.name); });

TEST_P(VernickInvalidTimeTest, FailsBeforeTouchingAFile) {
    const auto untouched = testsupport::contentsOf(dir.path(), testsupport::FileTimes::compared);
    const testsupport::Finished finished = runWith({std::string("SOURCE_DATE_EPOCH=") + GetParam().epoch}, dir.path());
    EXPECT_EQ(finished.status, 255);
    EXPECT_EQ(finished.out, logoLine);
    EXPECT_EQ(finished.err, std::string("invalid SOURCE_DATE_EPOCH \"") + GetParam().epoch +
                                "\": expected seconds since 1970-01-01 00:00:00 UTC, in digits, up to "
                                "9223372036854775807\n");
    EXPECT_EQ(testsupport::contentsOf(dir.path(), testsupport::FileTimes::compared), untouched);
}

INSTANTIATE_TEST_SUITE_P(SourceDateEpoch, VernickInvalidTimeTest, testing::ValuesIn(invalid),
                         [](const testing::TestParamInfo<Invalid>& info) { return std::string(info.param.name); });

// A value with a line end in it is shown escaped: the failure stays one line on standard error.
TEST_F(VernickSourceDateEpochTest, AnInvalidValueIsShownOnOneLine) {
    const auto untouched = testsupport::contentsOf(dir.path(), testsupport::FileTimes::compared);
    const testsupport::Finished finished = runWith({"SOURCE_DATE_EPOCH=1700000000\nEvil: line"}, dir.path());
    EXPECT_EQ(finished.status, 255);
    EXPECT_EQ(finished.err,
              "invalid SOURCE_DATE_EPOCH \"1700000000\\nEvil: line\": expected seconds since "
              "1970-01-01 00:00:00 UTC, in digits, up to 9223372036854775807\n");
    EXPECT_EQ(testsupport::contentsOf(dir.path(), testsupport::FileTimes::compared), untouched);
}

// The command line is answered before the clock is read: --help gives the usage, a bad switch its rejection.
TEST_F(VernickSourceDateEpochTest, TheCommandLineIsAnsweredWhateverTheValue) {
    const auto untouched = testsupport::contentsOf(dir.path(), testsupport::FileTimes::compared);
    testsupport::Launch launch = vernick({"-h"});
    launch.env.push_back("SOURCE_DATE_EPOCH=x");
    launch.dir = dir.path();
    const testsupport::Finished finished = testsupport::runToEnd(launch);
    EXPECT_EQ(finished.status, 255);
    EXPECT_EQ(finished.out, logoLine);
    EXPECT_EQ(finished.err, usage);
    EXPECT_EQ(testsupport::contentsOf(dir.path(), testsupport::FileTimes::compared), untouched);
}

// Fourteen hours east of UTC the header's date is the run's time plus fourteen hours, as the UTC text shows it.
TEST_F(VernickSourceDateEpochTest, UnsetOrEmptyKeepsTheLocalClock) {
    for (const std::vector<std::string>& env :
         {std::vector<std::string>{"TZ=ABC-14"}, std::vector<std::string>{"TZ=ABC-14", "SOURCE_DATE_EPOCH="}}) {
        SCOPED_TRACE(env.back());
        dir.write("version.xml", testsupport::storedXml);
        const testsupport::Finished finished = runWith(env, dir.path());
        EXPECT_EQ(finished.status, 0);
        EXPECT_EQ(finished.out, logoLine);
        EXPECT_EQ(finished.err, "");
        const std::int64_t saved = expectSavedWithRunDate(raisedXml);
        expectHeaderWithDate(raisedHeader, saved + 14 * 3600);
    }
}

// Two clean builds of one checkout, in different seconds and time zones, give the same bytes.
TEST_F(VernickSourceDateEpochTest, CopiesOfOneFolderGiveIdenticalFiles) {
    const ScratchFolder copy;
    std::filesystem::copy(dir.path(), copy.path(), std::filesystem::copy_options::recursive);
    EXPECT_EQ(runWith({"SOURCE_DATE_EPOCH=1700000000", "TZ=UTC"}, dir.path()).status, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(runWith({"SOURCE_DATE_EPOCH=1700000000", "TZ=ABC-14"}, copy.path()).status, 0);
    ASSERT_EQ(dir.names(), copy.names());
    for (const std::string& name : dir.names()) EXPECT_EQ(dir.read(name), copy.read(name)) << name;
}
