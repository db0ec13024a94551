/*
 * Loads small version files, one per table row, into a record that already holds other values.
 * Each row is checked for what went to stderr, the exception's text and the record afterwards. A
 * load that succeeds must replace every field, with empty text where an element is absent; one
 * that fails must change none. Rows build their content from general and build, wrapped by
 * document, or write it out where the structure itself is under test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "FailureLines.h"
#include "Outcome.h"
#include "ScratchFolder.h"
#include "VersionValues.h"
#include "replaced.h"
#include "core/SemVer.h"
#include "core/XmlFile.h"

using testsupport::ScratchFolder;

using core::semver::SemVer;
using core::semver::VersionData;
using core::semver::XmlFile;

namespace {

// One file and the outcome of loading it. A row sets either loads or errorLine, so a successful
// load must write nothing to stderr.
struct LoadCase {
    const char* name;
    // An empty text and no value are different cases: the first gives a file of no bytes, the
    // second no file.
    std::optional<std::string> content;  // no file at all when absent
    std::optional<VersionData> loads;    // the values read; none when the load must fail
    std::string errorLine;               // the whole of stderr
};

// Makes GoogleTest print the row's name in failures and test listings.
void PrintTo(const LoadCase& loadCase, std::ostream* out) { *out << loadCase.name; }

// What the record holds before each load; a failed load must leave all of it.
VersionData previous() { return makeData("old company", "old product", "old copyright", 3, 2, 1, 9, 86400); }

// general, build and plain must stay above loadCases: statics in one file are initialised from top
// to bottom, and the table copies their values.
const std::string general =
    "<General><companyName>Zyl</companyName><productName>Vernick</productName>"
    "<copyright>(c) 2024</copyright></General>";
const std::string build =
    "<Build><major>1</major><minor>4</minor><patch>7</patch><build>20</build>"
    "<buildDate>1700000000</buildDate></Build>";
// The record that general and build load as, and so the expected value of each row that changes
// only the layout around them.
const VersionData plain = makeData("Zyl", "Vernick", "(c) 2024", 1, 4, 7, 20, 1700000000);

std::string document(const std::string& inside) { return "<Zyl_semver Version=\"1.0.0\">" + inside + "</Zyl_semver>"; }

// Varies one unsigned number and the signed date, which are converted by stoull and stoll, and
// keeps the rest valid, so that a failure can only come from the number under test.
std::string withNumbers(const char* major, const char* buildDate) {
    return document("<Build><major>" + std::string(major) + "</major><minor>4</minor><patch>7</patch>" +
                    "<build>20</build><buildDate>" + buildDate + "</buildDate></Build>");
}

// The conversion's own message, as libstdc++ words it (the function alone), then where and why.
std::string noNumber(const std::string& why) { return numberNotLoadedFor("stoull", "version.xml" + why); }

// The number rows follow stoull and stoll: leading spaces and a plus sign are skipped, "12abc"
// stops at 12, and -1 wraps to 18446744073709551615. That is also the largest value accepted;
// 18446744073709551616 fails with either sign. A build of 4294967296, one more than 32 bits hold,
// shows that the counters are wider. Where a name repeats, the first one counts: a second Build
// with major x does no harm, but a complete second Build does not make up for a first one without
// minor.
const LoadCase loadCases[] = {
    {"Plain", document(general + build), plain, ""},
    {"DeclarationCommentsAndOtherTopElements",
     "<?xml version=\"1.0\"?>\n<!-- kept by hand -->\n<Other/>\n<Zyl_semver>" + general + build + "</Zyl_semver>",
     plain, ""},
    {"AnyOrderExtraElementsAndAttributes",
     "<Zyl_semver Version=\"7\" extra=\"x\"><Build kind=\"b\"><buildDate>1700000000</buildDate><build>20</build>"
     "<patch>7</patch><Extra/><minor>4</minor><major>1</major></Build><Notes>n</Notes>"
     "<General><copyright>(c) 2024</copyright><productName>Vernick</productName>"
     "<companyName lang=\"en\">Zyl</companyName></General></Zyl_semver>",
     plain, ""},
    {"NoGeneral", document(build), makeData("", "", "", 1, 4, 7, 20, 1700000000), ""},
    {"FirstOfEachNameCounts",
     document("<General><companyName>Zyl</companyName><companyName>Second</companyName></General>"
              "<General><productName>ignored</productName></General>" +
              build + "<Build><major>x</major></Build>"),
     makeData("Zyl", "", "", 1, 4, 7, 20, 1700000000), ""},
    {"TextAfterCommentAndInCdata",
     document("<General><companyName><!-- c -->Zyl</companyName><productName><![CDATA[a<b & c]]></productName>"
              "<copyright> spaced </copyright></General>" +
              build),
     makeData("Zyl", "a<b & c", " spaced ", 1, 4, 7, 20, 1700000000), ""},
    {"ElementBeforeTextGivesEmpty",
     document("<General><companyName><b>bold</b>Zyl</companyName><productName/><copyright></copyright></General>" +
              build),
     makeData("", "", "", 1, 4, 7, 20, 1700000000), ""},
    {"EntitiesDecoded", document("<General><companyName>A &amp; B &lt;C&gt; &#169;</companyName></General>" + build),
     makeData("A & B <C> \xC2\xA9", "", "", 1, 4, 7, 20, 1700000000), ""},
    {"NumberOddities",
     document("<Build><major>-1</major><minor>  12abc</minor><patch>+7</patch><build>4294967296</build>"
              "<buildDate>-86400</buildDate></Build>"),
     makeData("", "", "", 18446744073709551615u, 12, 7, 4294967296u, -86400), ""},
    {"NumberLimits",
     document("<Build><major>18446744073709551615</major><minor>0</minor><patch>0</patch><build>0</build>"
              "<buildDate>-9223372036854775808</buildDate></Build>"),
     makeData("", "", "", 18446744073709551615u, 0, 0, 0, INT64_MIN), ""},

    {"MissingFile", std::nullopt, std::nullopt, xmlMissing},
    {"EmptyFile", "", std::nullopt, xmlNotLoadedFor("version.xml is empty")},
    {"NotWellFormed", "<Zyl_semver>\n<General></Zyl_semver>", std::nullopt,
     xmlNotLoadedFor("version.xml line 2: XML_ERROR_MISMATCHED_ELEMENT (XMLElement name=General)")},
    {"NoRoot", "<Other>" + general + build + "</Other>", std::nullopt,
     loadFailureFor("unable to find root element: version.xml has no Zyl_semver element")},
    {"RootNameCaseDiffers", "<zyl_semver>" + general + build + "</zyl_semver>", std::nullopt,
     loadFailureFor("unable to find root element: version.xml has no Zyl_semver element")},
    {"NoBuild", document(general), std::nullopt, noNumber(": there is no Build element")},
    {"FirstBuildCounts", document(general + "<Build><major>1</major></Build>" + build), std::nullopt,
     noNumber(": there is no minor element in Build")},
    {"NoBuildDate", document("<Build><major>1</major><minor>4</minor><patch>7</patch><build>20</build></Build>"),
     std::nullopt, numberNotLoadedFor("stoll", "version.xml: there is no buildDate element in Build")},
    {"EmptyNumber", withNumbers("", "1700000000"), std::nullopt,
     noNumber(" line 1: major does not start with a number")},
    {"NumberAfterLetter", withNumbers("v1", "1700000000"), std::nullopt,
     noNumber(" line 1: major does not start with a number")},
    {"NumberNameCaseDiffers",
     document("<Build><Major>1</Major><minor>4</minor><patch>7</patch><build>20</build>"
              "<buildDate>1700000000</buildDate></Build>"),
     std::nullopt, noNumber(": there is no major element in Build")},
    {"NumberTooLarge", withNumbers("18446744073709551616", "1700000000"), std::nullopt,
     noNumber(" line 1: major is too large")},
    {"NegativeNumberTooLarge", withNumbers("-18446744073709551616", "1700000000"), std::nullopt,
     noNumber(" line 1: major is too large")},
    {"DateTooLarge", withNumbers("1", "9223372036854775808"), std::nullopt,
     numberNotLoadedFor("stoll", "version.xml line 1: buildDate is too large")},
};

class XmlFileLoad : public testing::TestWithParam<LoadCase> {};

}  // namespace

// Runs one row: writes the file if the row has one, loads it into a filled record, then compares
// all three results.
TEST_P(XmlFileLoad, ReadsAllOrNothing) {
    const LoadCase& loadCase = GetParam();
    ScratchFolder folder;
    // Without content nothing is written, so the load meets a missing file.
    if (loadCase.content) folder.write("version.xml", *loadCase.content);
    SemVer record;
    // Old values in every field show both a failed load that changed something and a successful
    // one that left something behind.
    record.data = previous();

    const Outcome outcome = outcomeOf([&] { XmlFile(&record).load(folder.file("version.xml")); });

    // The folder's random path is removed, so the table can name the file as plain version.xml.
    EXPECT_EQ(loadCase.errorLine, replaced(outcome.errorStream, folder.path() + "/", ""));
    // The exception's text is the same for every failure; the details are expected on stderr
    // alone.
    EXPECT_EQ(loadCase.loads ? "" : "unable to load version file", outcome.thrown);
    // Whole records are compared, so one wrong field is enough to fail the row.
    EXPECT_EQ(loadCase.loads.value_or(previous()), record.data);
}

// Uses the row's name as the end of the test's name, as in ReadsAllOrNothing/Plain, so a single
// row can be run with a filter; names must therefore be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Files, XmlFileLoad, testing::ValuesIn(loadCases),
                         [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });
