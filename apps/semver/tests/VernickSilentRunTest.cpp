// Silent runs of the real program: the files that each switch leaves, and runs whose files cannot be written.
#include <filesystem>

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
