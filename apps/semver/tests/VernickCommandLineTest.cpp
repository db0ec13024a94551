// The real program's command line: the logo line and the command lines that end the run at once.
#include "VernickRunTest.h"
#include "platformText.h"

namespace {

class VernickCommandLineTest : public VernickRunTest {};

struct Rejected {
    const char* name;
    std::vector<std::string> args;
    const char* complaint;  // the toolkit's line for an error, empty for help
};

class VernickRejectedTest : public VernickRunTest, public testing::WithParamInterface<Rejected> {};

const Rejected rejected[] = {
    {"shortHelp", {"-h"}, ""},
    {"longHelp", {"--help"}, ""},
    {"unknownSwitch", {"-x"}, "Unknown option 'x'"},
    {"slashSwitch", {"/s"}, "Unexpected parameter '/s'"},
    {"positional", {"-s", "version.xml"}, "Unexpected parameter 'version.xml'"},
    // The usage lists no end of the switches.
    {"endOfSwitches", {"-s", "-r", "--"}, "Unexpected parameter '--'"},
    {"switchAfterTheEnd", {"--", "-s"}, "Unexpected parameter '--'"},
    // The toolkit's own options are none of this program's.
    {"display", {"--display=:5", "-s"}, "Unknown long option 'display'"},
    {"name", {"-s", "--name=x"}, "Unknown long option 'name'"},
    {"className", {"-s", "--class=y"}, "Unknown long option 'class'"},
    {"fatalWarnings", {"-s", "--g-fatal-warnings"}, "Unknown long option 'g-fatal-warnings'"},
    {"valueOnASwitch", {"--silent=yes"}, "Unexpected characters following option 'silent'."},
};

}  // namespace

TEST_F(VernickCommandLineTest, LogoLineIsTheOnlyOutput) {
    dir.write("version.xml", testsupport::storedXml);
    const testsupport::Finished finished = run({"-s"});
    EXPECT_EQ(finished.status, 0) << finished.err;
    EXPECT_EQ(finished.out, platformText(logoLine));
}

TEST_P(VernickRejectedTest, EndsWithStatus255AndTouchesNoFile) {
    dir.write("version.xml", testsupport::storedXml);
    const auto untouched = testsupport::contentsOf(dir.path(), testsupport::FileTimes::compared);

    const testsupport::Finished finished = run(GetParam().args);
    EXPECT_EQ(finished.status, 255);
    EXPECT_EQ(finished.out, platformText(logoLine));
    EXPECT_NE(finished.err.find(platformText(usage)), std::string::npos) << finished.err;
    EXPECT_NE(finished.err.find(GetParam().complaint), std::string::npos) << finished.err;
    EXPECT_EQ(testsupport::contentsOf(dir.path(), testsupport::FileTimes::compared), untouched);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, VernickRejectedTest, testing::ValuesIn(rejected),
                         [](const testing::TestParamInfo<Rejected>& info) { return std::string(info.param.name); });
