/*
 * Checks the exact text of the generated header by writing records to a scratch folder and reading
 * the result back. One test compares the whole file; the others cut out the lines they are about
 * by number, so adding or removing a header line shifts the 12, 16 to 24 and 19 they use. Expected
 * texts are spelled with LF and pass through platformText before the comparison. Dates are
 * rendered in local time, so a test whose expectation contains one sets TZ before it writes the
 * header.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <sstream>
#include <vector>

#include "HeaderFrame.h"
#include "ScratchFolder.h"
#include "VersionValues.h"
#include "core/HeaderFile.h"
#include "core/SemVer.h"
#include "platformText.h"
#include "scopedEnvironment.h"

using testsupport::ScratchFolder;

using core::semver::HeaderFile;
using core::semver::SemVer;
using core::semver::VersionData;

namespace {

// The header written from data into a scratch folder.
std::string headerFor(const VersionData& data) {
    // A failing write throws out of here and fails the calling test, so an expectation is never
    // compared with a header that was not written.
    ScratchFolder folder;
    SemVer record;
    record.data = data;
    HeaderFile(&record).write(folder.file("version.h"));
    return folder.read("version.h");
}

// Lines first to last (counted from 1) of text.
std::string linesOf(const std::string& text, std::size_t first, std::size_t last) {
    // Splitting at LF leaves the CR of a CR LF line in place, so line ends still count in the
    // comparison. A text with fewer than last lines gives a shorter result, empty if it ends
    // before first, and the comparison then fails without a crash.
    std::istringstream in(text);
    std::string line;
    std::string result;
    for (std::size_t number = 1; number <= last && std::getline(in, line); ++number)
        if (number >= first) result += line + "\n";
    return result;
}

// One record and the part of its header that depends on the counters and the date. The name also
// becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct VersionLines {
    const char* name;
    VersionData data;
    std::string lines16To24;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VersionLines; without it a failure would dump the struct's raw bytes.
void PrintTo(const VersionLines& versionLines, std::ostream* out) { *out << versionLines.name; }

// The Windows C library's calendar starts in 1970: an earlier date is one it cannot show.
#ifdef _WIN32
const std::string beforeEpochText = "invalid date";
#else
// One second before the epoch, in UTC. It must stay defined above the table, whose BeforeEpoch row
// reads it during static initialisation.
const std::string beforeEpochText = "1969-12-31 - 23:59:59";
#endif

// The numbers given to makeData are major, minor, patch, build and the date in seconds since 1970:
// 2, 0, 1, 3, -1 gives "2.0.1 b3". The values around 2^32 would show a counter cut to 32 bits, and
// UINT64_MAX one that passed through a signed type.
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
     "static constexpr size_t majorVersion = 18446744073709551615u;\n"
     "static constexpr size_t minorVersion = 4294967296;\n"
     "static constexpr size_t patchNumber = 4294967295;\n"
     "static constexpr size_t buildNumber = 10000000000000000000u;\n"},
    // Only from 2^63 on does a decimal literal need the unsigned suffix.
    {"SignedLimit", makeData("", "", "", 9223372036854775807u, 9223372036854775808u, 0, 1, 0),
     "static constexpr std::string_view fullVersion = \"9223372036854775807.9223372036854775808.0 b1\";\n"
     "static constexpr std::string_view longVersion = \"9223372036854775807.9223372036854775808.0\";\n"
     "static constexpr std::string_view shortVersion = \"9223372036854775807.9223372036854775808\";\n"
     "static constexpr std::string_view buildDate = \"1970-01-01 - 00:00:00\";\n"
     "\n"
     "static constexpr size_t majorVersion = 9223372036854775807;\n"
     "static constexpr size_t minorVersion = 9223372036854775808u;\n"
     "static constexpr size_t patchNumber = 0;\n"
     "static constexpr size_t buildNumber = 1;\n"},
    {"BeforeEpoch", makeData("", "", "", 2, 0, 1, 3, -1),
     "static constexpr std::string_view fullVersion = \"2.0.1 b3\";\n"
     "static constexpr std::string_view longVersion = \"2.0.1\";\n"
     "static constexpr std::string_view shortVersion = \"2.0\";\n"
     "static constexpr std::string_view buildDate = \"" +
         beforeEpochText +
         "\";\n"
         "\n"
         "static constexpr size_t majorVersion = 2;\n"
         "static constexpr size_t minorVersion = 0;\n"
         "static constexpr size_t patchNumber = 1;\n"
         "static constexpr size_t buildNumber = 3;\n"},
};

class HeaderFileInUtc : public testing::Test {
protected:
    // As a member it is constructed before the test body runs, so the zone is set by the time a
    // header is written.
    scopedEnvironment utc{{"TZ", "UTC"}};
};

class HeaderFileVersionLines : public testing::TestWithParam<VersionLines> {
protected:
    scopedEnvironment utc{{"TZ", "UTC"}};
};

}  // namespace

TEST_F(HeaderFileInUtc, WritesTwentySixLines) {
    EXPECT_EQ(platformText(headerTop +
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
                           "static constexpr size_t buildNumber = 21;\n" +
                           headerBottom),
              headerFor(makeData("Zyl & Co", "Vernick", "(c) 2024 Zyl", 1, 4, 7, 21, 1700000000)));
}

// The literal holds exactly the record's bytes; a text that needs no escape is written as it is.
TEST_F(HeaderFileInUtc, EscapesWhatAStringLiteralNeeds) {
    // Control bytes other than newline and tab, and bytes that are not valid UTF-8, become
    // three-digit octal escapes. An octal escape ends after three digits, so byte 1 followed by
    // "7" is safely \0017, whereas a hex escape would swallow the 7; the sample itself is split
    // into two literals for that reason. A question mark is escaped only when it follows another,
    // which leaves no trigraph.
    const struct {
        const char* name;
        std::string text;
        std::string literal;
    } cases[] = {
        {"plain", "Zyl & Co <dev> (c) 2024 'x' ?!", "Zyl & Co <dev> (c) 2024 'x' ?!"},
        {"empty", "", ""},
        {"quotes", "say \"hi\"", "say \\\"hi\\\""},
        {"backslashes", "C:\\new\\tools\\", "C:\\\\new\\\\tools\\\\"},
        {"controls", "a\nb\tc\rd\x7f", "a\\nb\\tc\\015d\\177"},
        {"controlThenDigit",
         "\x01"
         "7",
         "\\0017"},
        {"trigraphs", "?\?=x ?\?\? ?", "?\\?=x ?\\?\\? ?"},
        {"utf8", "Soci\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x80",
         "Soci\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x80"},
        {"notUtf8", "caf\xe9 \xc3( \xed\xa0\x80 \xc0\xaf", "caf\\351 \\303( \\355\\240\\200 \\300\\257"},
        {"injection", "\"; int x = f(); //\"", "\\\"; int x = f(); //\\\""},
    };
    for (const auto& sample : cases) {
        SCOPED_TRACE(sample.name);
        EXPECT_EQ(platformText("static constexpr std::string_view companyName = \"" + sample.literal + "\";\n"),
                  linesOf(headerFor(makeData(sample.text.c_str(), "", "", 1, 0, 0, 0, 0)), 12, 12));
    }
}

TEST_F(HeaderFileInUtc, SameDataGivesSameBytes) {
    // The date comes from the record and not from the clock, so writing again may not change a
    // byte.
    const VersionData data = makeData("Zyl", "Vernick", "(c)", 1, 4, 7, 21, 1700000000);
    EXPECT_EQ(headerFor(data), headerFor(data));
}

TEST_F(HeaderFileInUtc, DateOutsideTheCalendarIsNamedSo) {
    // Either limit lies some 292 billion years from 1970, more than the int year of std::tm can
    // count. The write must still succeed and put the words in place of a date.
    for (const std::int64_t buildDate : {INT64_MAX, INT64_MIN}) {
        SCOPED_TRACE(buildDate);
        EXPECT_EQ(platformText("static constexpr std::string_view buildDate = \"invalid date\";\n"),
                  linesOf(headerFor(makeData("", "", "", 1, 0, 1, 78, buildDate)), 19, 19));
    }
}

TEST(HeaderFile, DateIsLocalTime) {
    // POSIX counts the TZ offset westwards, so "EET-2" is two hours ahead of UTC and second 0
    // reads 02:00:00. This test uses no fixture because it needs a zone other than UTC.
    const scopedEnvironment twoHoursEast({{"TZ", "EET-2"}});
    EXPECT_EQ(platformText("static constexpr std::string_view buildDate = \"1970-01-01 - 02:00:00\";\n"),
              linesOf(headerFor(makeData("", "", "", 0, 0, 0, 0, 0)), 19, 19));
}

TEST_P(HeaderFileVersionLines, WritesNumbersInFull) {
    EXPECT_EQ(platformText(GetParam().lines16To24), linesOf(headerFor(GetParam().data), 16, 24));
}

INSTANTIATE_TEST_SUITE_P(Numbers, HeaderFileVersionLines, testing::ValuesIn(versionLines),
                         [](const testing::TestParamInfo<VersionLines>& info) { return std::string(info.param.name); });
