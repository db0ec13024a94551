/*
 * Saves version records into a scratch folder and checks the outcome in two ways: one test
 * compares the file with its whole expected text, the others load it into a second record and
 * compare that with the first. XmlFile works on the SemVer whose address it gets, so a test fills
 * the record before it saves. A table of records feeds the parameterised round trip, and the last
 * test repeats the trip for both line ends.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string_view>

#include "Outcome.h"
#include "ScratchFolder.h"
#include "platformText.h"
#include "VersionValues.h"
#include "core/SemVer.h"
#include "core/XmlFile.h"

using testsupport::ScratchFolder;

using core::semver::SemVer;
using core::semver::VersionData;
using core::semver::XmlFile;

namespace {

struct RoundTrip {
    // Ends the name of the row's test, so it must be unique in the table and hold only letters and
    // digits.
    const char* name;
    VersionData data;
};

// GoogleTest finds this by argument-dependent lookup and names the row with it in a failure,
// instead of dumping the bytes of the struct.
void PrintTo(const RoundTrip& roundTrip, std::ostream* out) { *out << roundTrip.name; }

// The counters just past 32 bits would come back as 0 and 1 if cut: 4294967296 is 2^32 and
// 4294967297 is one more. The text that already holds "&amp;" comes back unchanged only if its
// ampersand is escaped once more on saving.
const RoundTrip roundTrips[] = {
    {"Plain", makeData("Zyl", "Vernick", "(c) 2024", 1, 4, 7, 20, 1700000000)},
    {"Markup", makeData("A & B <C>", "\"quoted\" 'too' > x", "&amp; stays text", 1, 4, 7, 20, 1700000000)},
    {"EmptyTexts", makeData("", "", "", 0, 4, 7, 0, 0)},
    {"EightBitBytes", makeData("Zyl \xC2\xA9", "caf\xC3\xA9", "\xE2\x82\xAC", 1, 4, 7, 20, 1700000000)},
    {"BeyondThirtyTwoBits", makeData("Zyl", "Vernick", "", 4294967296u, 4, 7, 4294967297u, 1700000000)},
    {"LargestCounters", makeData("Zyl", "Vernick", "", UINT64_MAX, 4, 7, UINT64_MAX, 1700000000)},
    {"DatePast2038", makeData("Zyl", "Vernick", "", 1, 4, 7, 20, 4102444800)},
    {"DateBefore1970", makeData("Zyl", "Vernick", "", 1, 4, 7, 20, -631152000)},
    {"EarliestDate", makeData("Zyl", "Vernick", "", 1, 4, 7, 20, INT64_MIN)},
    {"LatestDate", makeData("Zyl", "Vernick", "", 1, 4, 7, 20, INT64_MAX)},
};

class XmlFileRoundTrip : public testing::TestWithParam<RoundTrip> {};

}  // namespace

TEST(XmlFileSave, WritesFourteenIndentedLines) {
    ScratchFolder folder;
    SemVer record;
    // The empty product name still gets its element, 4294967296 shows that the build number is
    // written whole, and -1 that the date keeps its sign.
    record.data = makeData("Zyl & Co", "", "<c> 2024", 1, 4, 7, 4294967296u, -1);
    XmlFile(&record).save(folder.file("version.xml"));
    EXPECT_EQ(platformText("<Zyl_semver Version=\"1.0.0\">\n"
                           "    <General>\n"
                           "        <companyName>Zyl &amp; Co</companyName>\n"
                           "        <productName></productName>\n"
                           "        <copyright>&lt;c&gt; 2024</copyright>\n"
                           "    </General>\n"
                           "    <Build>\n"
                           "        <major>1</major>\n"
                           "        <minor>4</minor>\n"
                           "        <patch>7</patch>\n"
                           "        <build>4294967296</build>\n"
                           "        <buildDate>-1</buildDate>\n"
                           "    </Build>\n"
                           "</Zyl_semver>\n"),
              folder.read("version.xml"));
    // A backup or temporary file left beside the saved one would fail here.
    EXPECT_EQ(std::vector<std::string>{"version.xml"}, folder.names());
}

TEST_P(XmlFileRoundTrip, LoadGivesBackWhatWasSaved) {
    ScratchFolder folder;
    SemVer saved;
    saved.data = GetParam().data;
    XmlFile(&saved).save(folder.file("version.xml"));

    // A second record, so that the saved values can reach the comparison only through the file.
    SemVer loaded;
    const Outcome outcome = outcomeOf([&] { XmlFile(&loaded).load(folder.file("version.xml")); });
    EXPECT_EQ("", outcome.errorStream);
    EXPECT_EQ(GetParam().data, loaded.data);
}

// Each row becomes a test of its own, such as
// Values/XmlFileRoundTrip.LoadGivesBackWhatWasSaved/Plain.
INSTANTIATE_TEST_SUITE_P(Values, XmlFileRoundTrip, testing::ValuesIn(roundTrips),
                         [](const testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

// A line break inside a text takes the file's line end like every other, and reads back as the one line feed
// that the library makes of either.
TEST(XmlFileSave, KeepsALineBreakInATextThroughEitherLineEnd) {
    for (const std::string_view lineEnd : {"\n", "\r\n"}) {
        // Marks a failure with 1 or 2, the length of the line end, which would not be readable if
        // printed itself.
        SCOPED_TRACE(lineEnd.size());
        ScratchFolder folder;
        SemVer saved;
        saved.lineEnd = lineEnd;
        saved.data = makeData("first\nsecond", "Vernick", "", 1, 4, 7, 20, 1700000000);
        XmlFile(&saved).save(folder.file("version.xml"));
        const std::string file = folder.read("version.xml");
        EXPECT_NE(file.find("<companyName>first" + std::string(lineEnd) + "second</companyName>"), std::string::npos)
            << file;

        SemVer loaded;
        XmlFile(&loaded).load(folder.file("version.xml"));
        EXPECT_EQ(saved.data, loaded.data);
        // The load also takes the line end from the file into the record; the test never sets it
        // on this one.
        EXPECT_EQ(loaded.lineEnd, lineEnd);
    }
}
