// Silent runs of the real program: the files that each switch leaves, and runs whose files cannot be written.
#include <filesystem>
#include <limits>

#include "VernickRunTest.h"

using core::semver::VersionData;

namespace {

class VernickSilentRunTest : public VernickRunTest {
protected:
    void SetUp() override { dir.write("version.xml", testsupport::versionXml(stored)); }

    VersionData raisedBuild() const {
        VersionData values = stored;
        values.build = 21;
        return values;
    }
};

struct Switches {
    const char* name;
    std::vector<std::string> args;
    std::uint64_t major, minor, patch;
    bool header;
};

class VernickSwitchTest : public VernickSilentRunTest, public testing::WithParamInterface<Switches> {};

const Switches switches[] = {
    {"buildOnly", {"-s"}, 1, 4, 7, false},
    {"major", {"-s", "-M"}, 2, 4, 7, false},
    {"minor", {"-s", "--minor"}, 1, 5, 7, false},
    {"patch", {"--silent", "-p"}, 1, 4, 8, false},
    {"all", {"-s", "-M", "-m", "-p"}, 2, 5, 8, false},
    {"release", {"-s", "-r"}, 1, 4, 7, true},
    {"majorRelease", {"-s", "--release", "--major"}, 2, 4, 7, true},
};

}  // namespace

TEST_P(VernickSwitchTest, RaisesTheNamedCountersAndTheBuild) {
    const testsupport::Finished finished = run(GetParam().args);
    ASSERT_EQ(finished.status, 0) << finished.err;

    VersionData expected = raisedBuild();
    expected.major = GetParam().major;
    expected.minor = GetParam().minor;
    expected.patch = GetParam().patch;
    expected = expectSavedWithRunDate(expected);
    if (GetParam().header) {
        EXPECT_EQ(dir.read("version.h"), testsupport::versionHeader(expected));
    } else {
        EXPECT_FALSE(std::filesystem::exists(dir.file("version.h")));
    }
}

INSTANTIATE_TEST_SUITE_P(SilentRuns, VernickSwitchTest, testing::ValuesIn(switches),
                         [](const testing::TestParamInfo<Switches>& info) { return std::string(info.param.name); });

TEST_F(VernickSilentRunTest, FailedHeaderEndsWithMinusOneAfterTheSave) {
    std::filesystem::create_directory(dir.file("version.h"));

    const testsupport::Finished finished = run({"-s", "-r"});
    EXPECT_EQ(finished.status, 255);
    expectSavedWithRunDate(raisedBuild());
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("version.h")));
}

// A file-size limit makes both writes fail after the load: the run reports them instead of being killed,
// tries the header after the failed save, and leaves the old file as it was.
TEST_F(VernickSilentRunTest, FileSizeLimitIsAReportedFailureOfBothFiles) {
    testsupport::Launch launch = vernick({"-s", "-r"});
    launch.fileSizeLimit = 300;  // below both files, above the captured output
    const testsupport::Finished finished = testsupport::runToEnd(launch);
    EXPECT_EQ(finished.status, 255) << finished.err;
    const auto saveLine = finished.err.find("unable to save version file: ");
    const auto headerLine = finished.err.find("unable to write header file: ");
    EXPECT_NE(saveLine, std::string::npos) << finished.err;
    EXPECT_NE(headerLine, std::string::npos) << finished.err;
    EXPECT_LT(saveLine, headerLine);
    EXPECT_EQ(dir.read("version.xml"), testsupport::versionXml(stored));
    EXPECT_FALSE(std::filesystem::exists(dir.file("version.h")));
}

// A counter at its largest value is never wrapped round to 0: the run refuses and writes nothing.
TEST_F(VernickSilentRunTest, CounterAtItsLimitIsNotRaised) {
    const std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    const struct {
        const char* name;
        std::vector<std::string> args;
        bool majorAtLimit;
        const char* line;
    } cases[] = {
        {"build", {"-s", "-r"}, false, "unable to raise the build number: 18446744073709551615 is the largest it can hold\n"},
        {"major", {"-s", "-M"}, true, "unable to raise the major number: 18446744073709551615 is the largest it can hold\n"},
    };
    for (const auto& sample : cases) {
        SCOPED_TRACE(sample.name);
        VersionData values = stored;
        values.build = sample.majorAtLimit ? 20 : largest;
        values.major = sample.majorAtLimit ? largest : 1;
        dir.write("version.xml", testsupport::versionXml(values));
        const auto untouched = testsupport::snapshotOf(dir);
        const testsupport::Finished finished = run(sample.args);
        EXPECT_EQ(finished.status, 255);
        EXPECT_EQ(finished.out, logoLine);
        EXPECT_EQ(finished.err, sample.line);
        EXPECT_EQ(testsupport::snapshotOf(dir), untouched);
    }
}

namespace {

std::string everyByteButMarkup() {
    std::string bytes;
    for (int byte = 1; byte < 256; ++byte)
        if (byte != '&' && byte != '<' && byte != '>' && byte != '\r') bytes += static_cast<char>(byte);
    return bytes;
}

}  // namespace

// The silent run stores exactly the bytes it loaded, whatever the environment's encoding makes of them.
TEST_F(VernickSilentRunTest, TextsKeepTheirBytesInEveryEnvironment) {
    const std::string texts[] = {"Soci\xc3\xa9t\xc3\xa9 \xe2\x82\xac", "\xc2\xa9 2024 Caf\xc3\xa9",
                                 "caf\xe9 \xff\xfe \xc3(", everyByteButMarkup(), std::string(70000, 'x') + "\xc3\xa9"};
    for (const char* environment : {"LANG=", "LANG=C.UTF-8", "LANG=en_US"}) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(std::string(environment) + " " + text.substr(0, 20));
            VersionData values = stored;
            values.companyName = text;
            values.copyright = text;
            dir.write("version.xml", testsupport::versionXml(values));
            testsupport::Launch launch = vernick({"-s"});
            launch.env.push_back(environment);
            launch.env.push_back("LC_ALL=");
            before = std::time(nullptr);
            const testsupport::Finished finished = testsupport::runToEnd(launch);
            after = std::time(nullptr);
            ASSERT_EQ(finished.status, 0) << finished.err;
            EXPECT_EQ(finished.err, "");
            values.build = 21;
            expectSavedWithRunDate(values);
        }
    }
}
