#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <sstream>
#include <vector>

#include "ScratchFolder.h"
#include "TimeZone.h"
#include "VersionValues.h"
#include "core/HeaderFile.h"
#include "core/SemVer.h"

using core::semver::HeaderFile;
using core::semver::SemVer;
using core::semver::VersionData;

namespace {

// The header written from data into a scratch folder.
std::string headerFor(const VersionData& data) {
    ScratchFolder folder;
    SemVer record;
    record.data = data;
    HeaderFile(&record).write(folder.file("version.h"));
    return folder.read("version.h");
}

// Lines first to last (counted from 1) of text.
std::string linesOf(const std::string& text, std::size_t first, std::size_t last) {
    std::istringstream in(text);
    std::string line;
    std::string result;
    for (std::size_t number = 1; number <= last && std::getline(in, line); ++number)
        if (number >= first) result += line + "\n";
    return result;
}

struct VersionLines {
    const char* name;
    VersionData data;
    std::string lines16To24;
};

void PrintTo(const VersionLines& versionLines, std::ostream* out) { *out << versionLines.name; }

const VersionLines versionLines[] = {
    {"AllZero", makeData("", "", "", 0, 0, 0, 0, 0),
     "static constexpr std::string_view fullVersion = \"0.0.0 b0\";\n"
     "static constexpr std::string_view longVersion = \"0.0.0\";\n"
     "static constexpr std::string_view shortVersion = \"0.0\";\n"
     "static constexpr std::string_view buildDate = \"1970-01-01 - 00:00:00\";\n"
     "\n"
     "static constexpr size_t majorVersion = 0;\n"
     "static constexpr size_t minorVersion = 0;\n"
     "static constexpr size_t patchNumber = 0;\n"
     "static constexpr size_t buildNumber = 0;\n"},
    {"Huge", makeData("", "", "", UINT64_MAX, 4294967296u, 4294967295u, 10000000000000000000u, 4102444800),
     "static constexpr std::string_view fullVersion = "
     "\"18446744073709551615.4294967296.4294967295 b10000000000000000000\";\n"
     "static constexpr std::string_view longVersion = \"18446744073709551615.4294967296.4294967295\";\n"
     "static constexpr std::string_view shortVersion = \"18446744073709551615.4294967296\";\n"
     "static constexpr std::string_view buildDate = \"2100-01-01 - 00:00:00\";\n"
     "\n"
     "static constexpr size_t majorVersion = 18446744073709551615;\n"
     "static constexpr size_t minorVersion = 4294967296;\n"
     "static constexpr size_t patchNumber = 4294967295;\n"
     "static constexpr size_t buildNumber = 10000000000000000000;\n"},
    {"BeforeEpoch", makeData("", "", "", 2, 0, 1, 3, -1),
     "static constexpr std::string_view fullVersion = \"2.0.1 b3\";\n"
     "static constexpr std::string_view longVersion = \"2.0.1\";\n"
     "static constexpr std::string_view shortVersion = \"2.0\";\n"
     "static constexpr std::string_view buildDate = \"1969-12-31 - 23:59:59\";\n"
     "\n"
     "static constexpr size_t majorVersion = 2;\n"
     "static constexpr size_t minorVersion = 0;\n"
     "static constexpr size_t patchNumber = 1;\n"
     "static constexpr size_t buildNumber = 3;\n"},
};

class HeaderFileInUtc : public testing::Test {
protected:
    TimeZone utc{"UTC"};
};

class HeaderFileVersionLines : public testing::TestWithParam<VersionLines> {
protected:
    TimeZone utc{"UTC"};
};

}  // namespace

TEST_F(HeaderFileInUtc, WritesTwentySixLines) {
    EXPECT_EQ("// File created automatically. Do not modify it.\n"
              "// All modifications are rejected by the Zyl semVer application.\n"
              "\n"
              "#pragma once\n"
              "\n"
              "#include <cstdint>\n"
              "#include <string_view>\n"
              "\n"
              "namespace version\n"
              "{\n"
              "//--------------------------------------------------------------\n"
              "static constexpr std::string_view companyName = \"Zyl & Co\";\n"
              "static constexpr std::string_view productName = \"Vernick\";\n"
              "static constexpr std::string_view copyright = \"(c) 2024 Zyl\";\n"
              "\n"
              "static constexpr std::string_view fullVersion = \"1.4.7 b21\";\n"
              "static constexpr std::string_view longVersion = \"1.4.7\";\n"
              "static constexpr std::string_view shortVersion = \"1.4\";\n"
              "static constexpr std::string_view buildDate = \"2023-11-14 - 22:13:20\";\n"
              "\n"
              "static constexpr size_t majorVersion = 1;\n"
              "static constexpr size_t minorVersion = 4;\n"
              "static constexpr size_t patchNumber = 7;\n"
              "static constexpr size_t buildNumber = 21;\n"
              "//--------------------------------------------------------------\n"
              "}      // namespace version\n",
              headerFor(makeData("Zyl & Co", "Vernick", "(c) 2024 Zyl", 1, 4, 7, 21, 1700000000)));
}

TEST_F(HeaderFileInUtc, CopiesTextsUnchanged) {
    EXPECT_EQ("static constexpr std::string_view companyName = \"say \"hi\" \\o/\n"
              "\";\n"
              "static constexpr std::string_view productName = \"\";\n"
              "static constexpr std::string_view copyright = \"\\n\";\n",
              linesOf(headerFor(makeData("say \"hi\" \\o/\n", "", "\\n", 1, 0, 0, 0, 0)), 12, 15));
}

TEST_F(HeaderFileInUtc, SameDataGivesSameBytes) {
    const VersionData data = makeData("Zyl", "Vernick", "(c)", 1, 4, 7, 21, 1700000000);
    EXPECT_EQ(headerFor(data), headerFor(data));
}

TEST_F(HeaderFileInUtc, DateOutsideTheCalendarIsNamedSo) {
    for (const std::int64_t buildDate : {INT64_MAX, INT64_MIN}) {
        SCOPED_TRACE(buildDate);
        EXPECT_EQ("static constexpr std::string_view buildDate = \"invalid date\";\n",
                  linesOf(headerFor(makeData("", "", "", 1, 0, 1, 78, buildDate)), 19, 19));
    }
}

TEST(HeaderFile, DateIsLocalTime) {
    const TimeZone twoHoursEast("EET-2");
    EXPECT_EQ("static constexpr std::string_view buildDate = \"1970-01-01 - 02:00:00\";\n",
              linesOf(headerFor(makeData("", "", "", 0, 0, 0, 0, 0)), 19, 19));
}

TEST_P(HeaderFileVersionLines, WritesNumbersInFull) {
    EXPECT_EQ(GetParam().lines16To24, linesOf(headerFor(GetParam().data), 16, 24));
}

INSTANTIATE_TEST_SUITE_P(Numbers, HeaderFileVersionLines, testing::ValuesIn(versionLines),
                         [](const testing::TestParamInfo<VersionLines>& info) { return std::string(info.param.name); });
