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

#ifndef _WIN32
#include <locale.h>

namespace {

struct ForeignSwitch {
    const char* name;
    const char* environment;  // LANG
    const char* argument;
    const char* complaint;
};

// A byte beyond ASCII is a letter or not as the environment's encoding says: é is one in ISO-8859-1 (the
// tests' en_US), while in UTF-8 its first byte is none, nor is any such byte in the "C" locale.
const ForeignSwitch foreignSwitches[] = {
    {"latin1Letter", "LANG=en_US", "-\xe9", "Unknown option '\xe9'"},
    {"utf8Letter", "LANG=C.UTF-8", "-\xc3\xa9", "Unexpected characters following option '-'."},
    {"cLocale", "LANG=C", "-\xe9", "Unexpected characters following option '-'."},
};

class VernickForeignSwitchTest : public VernickRunTest, public testing::WithParamInterface<ForeignSwitch> {};

}  // namespace

TEST_P(VernickForeignSwitchTest, IsJudgedInTheEnvironmentsEncoding) {
    const std::string locale = std::string(GetParam().environment).substr(5);
    const locale_t available = newlocale(LC_CTYPE_MASK, locale.c_str(), nullptr);
    if (!available) GTEST_SKIP() << locale << " is not installed";
    freelocale(available);
    dir.write("version.xml", testsupport::storedXml);
    const auto untouched = testsupport::contentsOf(dir.path(), testsupport::FileTimes::compared);

    testsupport::Launch launch = vernick({GetParam().argument});
    launch.env.insert(launch.env.end(), {GetParam().environment, "LC_ALL="});
    const testsupport::Finished finished = testsupport::runToEnd(launch);
    EXPECT_EQ(finished.status, 255);
    EXPECT_EQ(finished.err, usage + GetParam().complaint + "\n");
    EXPECT_EQ(testsupport::contentsOf(dir.path(), testsupport::FileTimes::compared), untouched);
}

INSTANTIATE_TEST_SUITE_P(Environments, VernickForeignSwitchTest, testing::ValuesIn(foreignSwitches),
                         [](const testing::TestParamInfo<ForeignSwitch>& info) {
                             return std::string(info.param.name);
                         });
#endif
