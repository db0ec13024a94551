// Silent runs of the real program: the files that each switch leaves, and runs whose files cannot be written.
#include <filesystem>

#include "HeaderFrame.h"
#include "VernickRunTest.h"
#include "platformText.h"
#include "replaced.h"

using testsupport::raisedXml;
using testsupport::rocketHeader;
using testsupport::rocketXml;
using testsupport::storedXml;
using testsupport::withCounters;

namespace {

class VernickSilentRunTest : public VernickRunTest {
protected:
    void SetUp() override { dir.write("version.xml", storedXml); }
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

    const Switches& c = GetParam();
    const std::int64_t date = expectSavedWithRunDate(withCounters(rocketXml, c.major, c.minor, c.patch, 21));
    if (c.header) {
        expectHeaderWithDate(withCounters(rocketHeader, c.major, c.minor, c.patch, 21), date);
    } else {
        EXPECT_FALSE(std::filesystem::exists(dir.file("version.h")));
    }
}

INSTANTIATE_TEST_SUITE_P(SilentRuns, VernickSwitchTest, testing::ValuesIn(switches),
                         [](const testing::TestParamInfo<Switches>& info) { return std::string(info.param.name); });

TEST_F(VernickSilentRunTest, FailedHeaderEndsWithMinusOneAndKeepsTheRecord) {
    std::filesystem::create_directory(dir.file("version.h"));

    const testsupport::Finished finished = run({"-s", "-r"});
    EXPECT_EQ(finished.status, 255);
    EXPECT_EQ(dir.read("version.xml"), storedXml);
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("version.h")));
}

#ifndef _WIN32
// A file-size limit makes both writes fail after the load: the run reports them instead of being killed,
// tries the header after the failed save, and leaves the old file as it was.
TEST_F(VernickSilentRunTest, FileSizeLimitIsAReportedFailureOfBothFiles) {
    testsupport::Launch launch = vernick({"-s", "-r"});
    launch.fileSizeLimit = 300;  // below both files, above the captured output
    const testsupport::Finished finished = testsupport::runToEnd(launch);
    EXPECT_EQ(finished.status, 255) << finished.err;
    const auto saveLine = finished.err.find(saveFailure);
    const auto headerLine = finished.err.find(headerFailure);
    EXPECT_NE(saveLine, std::string::npos) << finished.err;
    EXPECT_NE(headerLine, std::string::npos) << finished.err;
    EXPECT_LT(saveLine, headerLine);
    EXPECT_EQ(dir.read("version.xml"), storedXml);
    EXPECT_FALSE(std::filesystem::exists(dir.file("version.h")));
}
#endif

// A counter at its largest value is never wrapped round to 0: the run refuses and writes nothing.
TEST_F(VernickSilentRunTest, CounterAtItsLimitIsNotRaised) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* counter;  // storedXml's element of the counter, and that element at the limit
        const char* atLimit;
        const char* line;
    } cases[] = {
        {"build",
         {"-s", "-r"},
         "<build>20</build>",
         "<build>18446744073709551615</build>",
         "unable to raise the build number: 18446744073709551615 is the largest it can hold\n"},
        {"major",
         {"-s", "-M"},
         "<major>1</major>",
         "<major>18446744073709551615</major>",
         "unable to raise the major number: 18446744073709551615 is the largest it can hold\n"},
    };
    for (const auto& sample : cases) {
        SCOPED_TRACE(sample.name);
        dir.write("version.xml", replaced(storedXml, sample.counter, sample.atLimit));
        const auto untouched = testsupport::contentsOf(dir.path(), testsupport::FileTimes::compared);
        const testsupport::Finished finished = run(sample.args);
        EXPECT_EQ(finished.status, 255);
        EXPECT_EQ(finished.out, platformText(logoLine));
        EXPECT_EQ(finished.err, platformText(sample.line));
        EXPECT_EQ(testsupport::contentsOf(dir.path(), testsupport::FileTimes::compared), untouched);
    }
}

namespace {

std::string everyByteButMarkup() {
    std::string bytes;
    for (int byte = 1; byte < 256; ++byte)
        if (byte != '&' && byte != '<' && byte != '>' && byte != '\r') bytes += static_cast<char>(byte);
    return bytes;
}

#ifdef _WIN32
// A Windows process has one encoding, the system's ANSI code page, which no environment variable changes.
const std::vector<std::vector<std::string>> environments = {{}};
#else
const std::vector<std::vector<std::string>> environments = {
    {"LANG=", "LC_ALL="}, {"LANG=C.UTF-8", "LC_ALL="}, {"LANG=en_US", "LC_ALL="}};
#endif

// A record of the tests' product with text, as it stands in the file, for its company name and copyright.
std::string withTexts(const std::string& golden, const std::string& text) {
    return replaced(replaced(golden, "<companyName>Acme</companyName>", "<companyName>" + text + "</companyName>"),
                    "<copyright>(c) Acme</copyright>", "<copyright>" + text + "</copyright>");
}

}  // namespace

// The silent run stores exactly the bytes it loaded, whatever the environment's encoding makes of them.
TEST_F(VernickSilentRunTest, TextsKeepTheirBytesInEveryEnvironment) {
    const std::string texts[] = {"Soci\xc3\xa9t\xc3\xa9 \xe2\x82\xac", "\xc2\xa9 2024 Caf\xc3\xa9",
                                 "caf\xe9 \xff\xfe \xc3(", everyByteButMarkup(), std::string(70000, 'x') + "\xc3\xa9"};
    for (const auto& environment : environments) {
        for (const std::string& text : texts) {
            SCOPED_TRACE((environment.empty() ? "" : environment[0]) + " " + text.substr(0, 20));
            dir.write("version.xml", withTexts(storedXml, text));
            testsupport::Launch launch = vernick({"-s"});
            launch.env.insert(launch.env.end(), environment.begin(), environment.end());
            before = std::time(nullptr);
            const testsupport::Finished finished = testsupport::runToEnd(launch);
            after = std::time(nullptr);
            ASSERT_EQ(finished.status, 0) << finished.err;
            EXPECT_EQ(finished.err, "");
            expectSavedWithRunDate(withTexts(raisedXml, text));
        }
    }
}

// Markup stays escaped in the record, and the header holds each text as a C++ literal of exactly its bytes; a
// counter that only an unsigned type holds carries the suffix that says so.
TEST_F(VernickSilentRunTest, EscapesTextsAndMarksUnsignedCountersInBothFiles) {
    dir.write("version.xml",
              "<Zyl_semver Version=\"1.0.0\"><General>"
              "<companyName>Acme &amp; Sons &lt;Ltd&gt;</companyName>"
              "<productName>\"Rocket\" \\ 'One'\tTwo</productName>"
              "<copyright>(c) ?\?= Acme</copyright>"
              "</General><Build><major>1</major><minor>9223372036854775808</minor><patch>7</patch>"
              "<build>9223372036854775807</build><buildDate>1600000000</buildDate></Build></Zyl_semver>");
    const testsupport::Finished finished = run({"-s", "-r"});
    ASSERT_EQ(finished.status, 0) << finished.err;

    const std::int64_t date = expectSavedWithRunDate(
        "<Zyl_semver Version=\"1.0.0\">\n"
        "    <General>\n"
        "        <companyName>Acme &amp; Sons &lt;Ltd&gt;</companyName>\n"
        "        <productName>\"Rocket\" \\ 'One'\tTwo</productName>\n"
        "        <copyright>(c) ?\?= Acme</copyright>\n"
        "    </General>\n"
        "    <Build>\n"
        "        <major>1</major>\n"
        "        <minor>9223372036854775808</minor>\n"
        "        <patch>7</patch>\n"
        "        <build>9223372036854775808</build>\n"
        "        <buildDate>@DATE@</buildDate>\n"
        "    </Build>\n"
        "</Zyl_semver>\n");
    expectHeaderWithDate(
        headerTop +
            "static constexpr std::string_view companyName = \"Acme & Sons <Ltd>\";\n"
            "static constexpr std::string_view productName = \"\\\"Rocket\\\" \\\\ 'One'\\tTwo\";\n"
            "static constexpr std::string_view copyright = \"(c) ?\\?= Acme\";\n"
            "\n"
            "static constexpr std::string_view fullVersion = \"1.9223372036854775808.7 b9223372036854775808\";\n"
            "static constexpr std::string_view longVersion = \"1.9223372036854775808.7\";\n"
            "static constexpr std::string_view shortVersion = \"1.9223372036854775808\";\n"
            "static constexpr std::string_view buildDate = \"@DATE@\";\n"
            "\n"
            "static constexpr size_t majorVersion = 1;\n"
            "static constexpr size_t minorVersion = 9223372036854775808u;\n"
            "static constexpr size_t patchNumber = 7;\n"
            "static constexpr size_t buildNumber = 9223372036854775808u;\n" +
            headerBottom,
        date);
}

// A repository shared by Windows and other systems must see only the changed lines after a run: version.xml
// keeps the line ends it was read with, as its first line feed shows, and version.h follows it, whatever line
// ends an earlier header had.
TEST_F(VernickSilentRunTest, KeepsTheLineEndsOfTheRecord) {
    const auto crlf = [](const std::string& text) { return replaced(text, "\n", "\r\n"); };
    const std::string lf = replaced(storedXml, "\r\n", "\n");
    const std::string firstLine = lf.substr(0, lf.find('\n') + 1);
    const std::string rest = lf.substr(firstLine.size());
    const struct {
        const char* name;
        std::string record;
        std::string header;  // none when empty
        std::string lineEnd;
    } cases[] = {
        {"LF", lf, "", "\n"},
        {"CR LF", crlf(lf), "", "\r\n"},
        {"CR LF first, then LF", crlf(firstLine) + rest, "", "\r\n"},
        {"LF first, then CR LF", firstLine + crlf(rest), "", "\n"},
        // The line feed decides, not a carriage return further before it.
        {"CR alone first, then LF", replaced(firstLine, "\n", "\r") + rest, "", "\n"},
        {"CR LF after a byte-order mark", "\xEF\xBB\xBF" + crlf(lf), "", "\r\n"},
        {"LF over a CR LF header", lf, crlf(testsupport::storedHeader), "\n"},
        {"CR LF over an LF header", crlf(lf), testsupport::storedHeader, "\r\n"},
        // No line feed to go by: a new file's.
        {"CR alone", replaced(lf, "\n", "\r"), "", platformText("\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("version.xml", c.record);
        std::filesystem::remove(dir.file("version.h"));
        if (!c.header.empty()) dir.write("version.h", c.header);
        const testsupport::Finished finished = run({"-s", "-r"});
        ASSERT_EQ(finished.status, 0) << finished.err;
        const std::string saved = dir.read("version.xml");
        const std::string header = dir.read("version.h");
        EXPECT_EQ(saved,
                  replaced(replaced(testsupport::raisedXml, "@DATE@", testsupport::dateIn(saved)), "\n", c.lineEnd));
        EXPECT_EQ(header, replaced(replaced(testsupport::raisedHeader, "@DATE@", testsupport::dateIn(header)), "\n",
                                   c.lineEnd));
    }
}
