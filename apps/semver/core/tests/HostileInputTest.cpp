// Version files that no editor writes: tens of megabytes, one line of megabytes, deep nesting, binary
// bytes, numbers of hundreds of digits. Each loads leniently or fails with the loader's own error.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>

#include "FailureLines.h"
#include "Outcome.h"
#include "ScratchFolder.h"
#include "platformText.h"
#include "replaced.h"
#include "VersionValues.h"
#include "core/SemVer.h"
#include "core/XmlFile.h"

using testsupport::ScratchFolder;

using core::semver::SemVer;
using core::semver::VersionData;
using core::semver::XmlFile;

namespace {

// One file to load and the result it must give. content and loads are functions, so the texts of
// megabytes are built when a test runs and not while the static table below is initialised.
struct HostileCase {
    const char* name;
    std::function<std::string()> content;
    std::function<std::optional<VersionData>()> loads;  // none when the load must fail
    std::string errorLine;                              // the whole of stderr
};

// GoogleTest finds this by argument-dependent lookup; without it, a failure would show the
// parameter as a dump of its raw bytes.
void PrintTo(const HostileCase& hostileCase, std::ostream* out) { *out << hostileCase.name; }

// What the record holds before each load. Every field differs from what withTexts returns, so a
// load that fails halfway and has already changed a field is noticed.
VersionData previous() { return makeData("old company", "old product", "old copyright", 3, 2, 1, 9, 86400); }

const std::string numbers =
    "<Build><major>1</major><minor>4</minor><patch>7</patch><build>20</build><buildDate>1700000000</buildDate></Build>";

std::string document(const std::string& inside) { return "<Zyl_semver Version=\"1.0.0\">" + inside + "</Zyl_semver>"; }

// The texts go in unescaped, so markup passed here becomes real elements; DeepNesting relies on
// that.
std::string general(const std::string& companyName, const std::string& copyright) {
    return "<General><companyName>" + companyName + "</companyName><copyright>" + copyright + "</copyright></General>";
}

// The record that general and numbers load as. productName stays empty because general writes no
// such element.
VersionData withTexts(const std::string& companyName, const std::string& copyright) {
    VersionData data = makeData("", "", "", 1, 4, 7, 20, 1700000000);
    data.companyName = companyName;
    data.copyright = copyright;
    return data;
}

// Only the two given numbers vary; major, minor and patch match those in numbers, so withTexts can
// still supply the expected record.
std::string withBuild(const std::string& build, const std::string& buildDate) {
    return document("<Build><major>1</major><minor>4</minor><patch>7</patch><build>" + build + "</build><buildDate>" +
                    buildDate + "</buildDate></Build>");
}

// 24 MiB of text in lines of 64 bytes.
const std::string& manyLines() {
    // Built at the first call and then shared by the file's content and the expected record.
    static const std::string text = [] {
        std::string lines;
        // (24 << 20) / 64 gives 393216 lines. The letter changes from each line to the next, so a
        // lost or swapped line changes the text's hash.
        for (int line = 0; line < (24 << 20) / 64; ++line)
            lines += std::string(63, static_cast<char>('a' + line % 26)) + "\n";
        return lines;
    }();
    return text;
}

// 6 MiB without a line end.
const std::string& longLine() {
    static const std::string text(6 << 20, 'x');
    return text;
}

// Opens every level before closing any: nested(2) is <a><a></a></a>.
std::string nested(int depth) {
    std::string text;
    for (int level = 0; level < depth; ++level) text += "<a>";
    for (int level = 0; level < depth; ++level) text += "</a>";
    return text;
}

// The same bytes on every platform: mt19937's sequence is fixed, unlike the distributions'.
std::string garbage() {
    std::mt19937 engine(5);
    std::string bytes;
    // The cast keeps the low eight bits of each 32-bit value.
    for (int i = 0; i < 65536; ++i) bytes += static_cast<char>(engine());
    return bytes;
}

// The largest unsigned 64-bit number has 20 digits, so 300 nines must be reported as out of range.
const std::string hundredsOfNines(300, '9');
// Not valid UTF-8, but without a NUL, so c_str() carries all of it, and without < or &, so the
// parser meets no markup in it.
const std::string notText = "\x01\x7f\x80\xff\xfe \xc3\x28 \xed\xa0\x80 \xf8\x88\x80\x80\x80";

// The conversion's own message, as libstdc++ words it, then where and why.
const std::string counterTooLarge = numberNotLoadedFor("stoull", "version.xml line 1: build is too large");
const std::string dateTooLarge = numberNotLoadedFor("stoll", "version.xml line 1: buildDate is too large");
const std::string tooDeep =
    xmlNotLoadedFor("version.xml line 1: XML_ELEMENT_DEPTH_EXCEEDED (Element nesting is too deep.)");
const std::string notParsed = xmlNotLoadedFor("version.xml line 1: XML_ERROR_PARSING_TEXT");

// Rows whose loads gives no record must fail with their errorLine; the others must leave stderr
// empty. Content with a NUL byte is built with an explicit length, as in ("Zyl\0Co", 6), because a
// plain literal would end at the NUL. The names become part of the test names, so they must be
// unique and hold only letters and digits.
const HostileCase hostileCases[] = {
    {"TensOfMegabytes", [] { return document(general("Zyl", manyLines()) + numbers); },
     [] { return std::optional(withTexts("Zyl", manyLines())); }, ""},
    {"TensOfMegabytesIgnored", [] { return document("<Notes>" + manyLines() + "</Notes>" + numbers); },
     [] { return std::optional(withTexts("", "")); }, ""},
    {"OneLineOfMegabytes", [] { return document(general(longLine(), "") + numbers); },
     [] { return std::optional(withTexts(longLine(), "")); }, ""},
    {"DeepNesting", [] { return document(general(nested(100000), "") + numbers); },
     [] { return std::optional<VersionData>(); }, tooDeep},
    {"DeepNestingBeforeTheRoot", [] { return nested(100000) + document(numbers); },
     [] { return std::optional<VersionData>(); }, tooDeep},
    {"BinaryGarbage", garbage, [] { return std::optional<VersionData>(); }, notParsed},
    {"NulByteInText", [] { return document(general(std::string("Zyl\0Co", 6), "") + numbers); },
     [] { return std::optional<VersionData>(); }, notParsed},
    {"NulByteAfterTheRoot", [] { return document(numbers) + std::string("\0trailing", 9); },
     [] { return std::optional(withTexts("", "")); }, ""},
    {"BytesThatAreNotText", [] { return document(general(notText, notText) + numbers); },
     [] { return std::optional(withTexts(notText, notText)); }, ""},
    {"HundredsOfLeadingZeros",
     [] { return withBuild(std::string(300, '0') + "21", "-" + std::string(300, '0') + "5"); },
     [] {
         // 300 zeros before 21 still read as 21, and a minus sign with 300 zeros before 5 as -5:
         // the value decides what is too large, not the number of digits.
         VersionData data = withTexts("", "");
         data.build = 21;
         data.buildDate = -5;
         return std::optional(data);
     },
     ""},
    {"CounterOfHundredsOfDigits", [] { return withBuild(hundredsOfNines, "1700000000"); },
     [] { return std::optional<VersionData>(); }, counterTooLarge},
    {"DateOfHundredsOfDigits", [] { return withBuild("20", "-" + hundredsOfNines); },
     [] { return std::optional<VersionData>(); }, dateTooLarge},
};

// A text of megabytes as its length and hash, so that a failure does not print it whole.
VersionData summarised(VersionData data) {
    // longLine() becomes "6291456 bytes, hash ...", while texts up to 1024 bytes stay readable.
    // The hash need only be the same within one run, since both sides of a comparison are
    // summarised in the same process.
    for (std::string* text : {&data.companyName, &data.productName, &data.copyright})
        if (text->size() > 1024)
            *text = std::to_string(text->size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(*text));
    return data;
}

class HostileVersionFile : public testing::TestWithParam<HostileCase> {};

}  // namespace

TEST_P(HostileVersionFile, LoadsLenientlyOrFailsWithItsError) {
    const HostileCase& hostileCase = GetParam();
    ScratchFolder folder;
    folder.write("version.xml", hostileCase.content());
    SemVer record;
    // Gives the failing cases something to preserve and the loading cases something to overwrite.
    record.data = previous();

    const Outcome outcome = outcomeOf([&] { XmlFile(&record).load(folder.file("version.xml")); });

    // The scratch folder has a new name in each run, so its path is cut from the message before
    // the comparison.
    EXPECT_EQ(hostileCase.errorLine, replaced(outcome.errorStream, folder.path() + "/", ""));
    const std::optional<VersionData> loads = hostileCase.loads();
    EXPECT_EQ(loads ? "" : "unable to load version file", outcome.thrown);
    // When the load must fail, value_or expects the record exactly as it was before.
    EXPECT_EQ(summarised(loads.value_or(previous())), summarised(record.data));
    if (!loads) return;

    // What loaded passes through a save and a second load unchanged.
    XmlFile(&record).save(folder.file("saved.xml"));
    // A new record, so that nothing from the first load can hide a value missing from the saved
    // file.
    SemVer reloaded;
    XmlFile(&reloaded).load(folder.file("saved.xml"));
    EXPECT_EQ(summarised(*loads), summarised(reloaded.data));
}

INSTANTIATE_TEST_SUITE_P(Files, HostileVersionFile, testing::ValuesIn(hostileCases),
                         [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST(HostileVersionFileSave, WritesBytesThatAreNotTextUnchanged) {
    ScratchFolder folder;
    SemVer record;
    record.data = makeData(notText.c_str(), "", "", 1, 4, 7, 20, 1700000000);

    XmlFile(&record).save(folder.file("version.xml"));

    // Searches for the raw bytes between the tags, so an escaped or replaced byte would fail the
    // test.
    EXPECT_NE(std::string::npos,
              folder.read("version.xml").find(platformText("<companyName>" + notText + "</companyName>\n")));
}
