// "-i" as a build script runs it: the configuration and the header it leaves, byte for byte.
#include <gtest/gtest.h>

#include "systemReasons.h"
#include "buildmarkRun.h"
#include "platformText.h"
#include "replaced.h"
#include "runCase.h"
#include "sampleFiles.h"
#include "stamps.h"

using testsupport::ScratchFolder;

namespace {

// Each line tests one rule of reading. The comment and the [other] section are passed over and do
// not come back in the rewritten file. The record's key is fileDecription, so fileDescription
// counts as unknown: its x is dropped and the record's key is reported as not found. The company
// name carries quotes and a backslash to show that texts are copied as they stand.
const std::string partialConf =
    "# product settings\n"
    "[buildInformation]\n"
    "companyName = Acme \"Tools\" \\ Co\n"
    "fileDescription = x\n"
    "majorVersion = -2\n"
    "buildNumber = 41\n"
    "[other]\n"
    "key = value\n";

// Every "-i" run prints the same title and reads no input.
runCase increment(const char* name, std::vector<std::string> arguments, std::map<std::string, std::string> before,
                  std::string err, int status, std::map<std::string, std::string> after) {
    // The empty text is the standard input, and incrementOut is the output expected of failing
    // runs too, whose message goes to standard error.
    return {name, std::move(arguments), std::move(before), "", incrementOut, std::move(err), status, std::move(after)};
}

}  // namespace

// The plain case that the others vary: build number 9 becomes 10, nothing is reported, and a
// header appears next to the configuration.
TEST(incrementMode, raisesACompleteConfiguration) {
    expectRun(increment("complete", {"-i"}, {{"appVersion.conf", completeConf}}, "", 0,
                        {{"appVersion.conf", raisedConf}, {"appVersion.h", raisedHeader}}));
}

// The header is written from the record alone, so the expected result is the same as without an
// earlier one.
TEST(incrementMode, replacesAnEarlierHeader) {
    expectRun(increment("earlier header", {"-i"}, {{"appVersion.conf", completeConf}, {"appVersion.h", earlierHeader}},
                        "", 0, {{"appVersion.conf", raisedConf}, {"appVersion.h", raisedHeader}}));
}

// An empty file is not a failure, unlike a missing one: the run reports the keys it did not find,
// fills in the defaults and ends with status 0. It holds nothing worth keeping, so no backup is
// expected, in contrast to a file with other content.
TEST(incrementMode, completesAnEmptyConfiguration) {
    expectRun(increment("empty", {"-i"}, {{"appVersion.conf", ""}}, allNotFound, 0,
                        {{"appVersion.conf", restartedConf}, {"appVersion.h", restartedHeader}}));
}

// Line ends of classic Mac editors read as CR LF and LF do, so the record is raised, not reset.
TEST(incrementMode, readsLinesEndedByACarriageReturnAlone) {
    // Replacing LF by CR keeps the length, so cutting the text at size() - 1 removes exactly the
    // last carriage return. The last line must then still be read although nothing ends it.
    const runCase cases[] = {
        increment("CR alone", {"-i"}, {{"appVersion.conf", replaced(completeConf, "\n", "\r")}}, "", 0,
                  {{"appVersion.conf", raisedConf}, {"appVersion.h", raisedHeader}}),
        increment("CR alone, no last line end", {"-i"},
                  {{"appVersion.conf", replaced(completeConf, "\n", "\r").substr(0, completeConf.size() - 1)}}, "", 0,
                  {{"appVersion.conf", raisedConf}, {"appVersion.h", raisedHeader}}),
    };
    for (const auto& c : cases) expectRun(c);
}

// A file that holds not one key of the record is no record to raise: it is kept before the record of
// defaults replaces it, under a name that no earlier backup has.
TEST(incrementMode, keepsAFileWithoutTheRecordBeforeReplacingIt) {
    // completeConf as Windows editors save "Unicode": UTF-16, little-endian, with a byte-order mark.
    std::string utf16 = "\xFF\xFE";
    // Widens an ASCII character to two bytes with the low byte first: 'A' becomes 41 00. The
    // braces build a string of two characters, so the NUL is kept as part of the text.
    for (const char c : replaced(completeConf, "\n", "\r\n")) utf16 += std::string{c, '\0'};
    // This line comes after the reports of the missing keys, since the run must have looked for
    // them before it can tell that the file has no record.
    const std::string kept = "No build information found: kept the old file as ";
    // The first case gets the plain .bak name. In the second, section names are compared with
    // their case, so [BuildInformation] gives no key; .bak and .bak.1 are taken, which makes
    // .bak.2 the first free name, and both earlier backups keep their content. In the third, .bak
    // is added to the whole name given with -f, and the header still goes to its default name.
    const runCase cases[] = {
        increment(
            "UTF-16", {"-i"}, {{"appVersion.conf", utf16}}, allNotFound + kept + "appVersion.conf.bak\n", 0,
            {{"appVersion.conf", restartedConf}, {"appVersion.conf.bak", utf16}, {"appVersion.h", restartedHeader}}),
        increment("section in another case", {"-i"},
                  {{"appVersion.conf", replaced(completeConf, "[buildInformation]", "[BuildInformation]")},
                   {"appVersion.conf.bak", "an earlier backup"},
                   {"appVersion.conf.bak.1", "another one"}},
                  allNotFound + kept + "appVersion.conf.bak.2\n", 0,
                  {{"appVersion.conf", restartedConf},
                   {"appVersion.conf.bak", "an earlier backup"},
                   {"appVersion.conf.bak.1", "another one"},
                   {"appVersion.conf.bak.2", replaced(completeConf, "[buildInformation]", "[BuildInformation]")},
                   {"appVersion.h", restartedHeader}}),
        increment("-f names some other file", {"-f", "notes.txt", "-i"}, {{"notes.txt", "Release notes\n\n- faster\n"}},
                  allNotFound + kept + "notes.txt.bak\n", 0,
                  {{"appVersion.h", restartedHeader},
                   {"notes.txt", restartedConf},
                   {"notes.txt.bak", "Release notes\n\n- faster\n"}}),
    };
    for (const auto& c : cases) expectRun(c);
}

TEST(incrementMode, completesAPartialConfigurationAndCopiesTextsUnchanged) {
    expectRun(increment("partial", {"-i"}, {{"appVersion.conf", partialConf}},
                        "[buildInformation]::productName not found\n"
                        "[buildInformation]::fileDecription not found\n"
                        "[buildInformation]::originalFilename not found\n"
                        "[buildInformation]::internalName not found\n"
                        "[buildInformation]::copyright not found\n"
                        "[buildInformation]::minorVersion not found\n"
                        "[buildInformation]::majorRevision not found\n"
                        "[buildInformation]::minorRevision not found\n"
                        "[buildInformation]::buildDate not found\n",
                        0,
                        {{"appVersion.conf",
                          "[buildInformation]\n"
                          "buildDate = @DATE@\n"
                          "buildNumber = 42\n"
                          "companyName = Acme \"Tools\" \\ Co\n"
                          "copyright = \n"
                          "fileDecription = \n"
                          "internalName = \n"
                          "majorRevision = 0\n"
                          "majorVersion = -2\n"
                          "minorRevision = 0\n"
                          "minorVersion = 0\n"
                          "originalFilename = \n"
                          "productName = \n"},
                         {"appVersion.h",
                          "#ifndef APPVERSION_@GUARD@_H\n"
                          "#define APPVERSION_@GUARD@_H\n"
                          "\n"
                          "#define COMPANY_NAME      \"Acme \"Tools\" \\ Co\"\n"
                          "#define PRODUCT_NAME      \"\"\n"
                          "#define FILE_DESCRIPTION  \"\"\n"
                          "#define ORIGINAL_FILENAME \"\"\n"
                          "#define INTERNAL_NAME     \"\"\n"
                          "#define COPYRIGHT         \"\"\n"
                          "#define FULL_VERSION      \"-2.0.0.0 build 42\"\n"
                          "#define LONG_VERSION      \"-2.0.0.0\"\n"
                          "#define SHORT_VERSION     \"-2.0\"\n"
                          "#define BUILD_DATE        \"@DATE@\"\n"
                          "#define BUILD_NUMBER      42\n"
                          "#define MAJOR_VERSION     -2\n"
                          "#define MINOR_VERSION     0\n"
                          "#define MAJOR_REVISION    0\n"
                          "#define MINOR_REVISION    0\n"
                          "\n"
                          "#endif // APPVERSION_@GUARD@_H\n"}}));
}

// An unreadable number stops the run before it writes, so the broken configuration and an earlier
// header both keep their bytes and no backup is made. A missing configuration is not created
// either. The value 99999999999 consists of digits but is beyond a 32-bit int, and it ends with
// the same message and status as letters do.
TEST(incrementMode, changesNothingWhenTheConfigurationCannotBeRead) {
    const std::string broken = replaced(completeConf, "buildNumber = 9", "buildNumber = abc");
    const std::string tooLarge = replaced(completeConf, "majorVersion = 1", "majorVersion = 99999999999");
    const runCase cases[] = {
        increment("no configuration", {"-i"}, {}, confNotRead, 255, {}),
        increment("letters for a number", {"-i"}, {{"appVersion.conf", broken}, {"appVersion.h", earlierHeader}},
                  confNotRead, 255, {{"appVersion.conf", broken}, {"appVersion.h", earlierHeader}}),
        increment("number out of range", {"-i"}, {{"appVersion.conf", tooLarge}}, confNotRead, 255,
                  {{"appVersion.conf", tooLarge}}),
    };
    for (const auto& c : cases) expectRun(c);
}

// 2147483647 is the largest 32-bit int, so adding 1 would overflow. The run refuses before it
// touches either file: the configuration keeps its number and the earlier header stays.
TEST(incrementMode, refusesToRaiseTheLargestBuildNumber) {
    const std::string largest = replaced(completeConf, "buildNumber = 9", "buildNumber = 2147483647");
    expectRun(increment("largest build number", {"-i"}, {{"appVersion.conf", largest}, {"appVersion.h", earlierHeader}},
                        "Build number overflow: 2147483647 cannot be raised\n", 255,
                        {{"appVersion.conf", largest}, {"appVersion.h", earlierHeader}}));
}

// Known before the configuration is raised, which would otherwise hold a build number that no build carries.
TEST(incrementMode, reportsAHeaderInAMissingFolderAndKeepsTheConfiguration) {
    // The configuration must still say 9 afterwards, and the missing folder is not created for the
    // header.
    expectRun(increment("header folder missing", {"-i", "-o", "missing/appVersion.h"},
                        {{"appVersion.conf", completeConf}}, headerNotWrittenFor(reasons::missing), 255,
                        {{"appVersion.conf", completeConf}}));
}

// A header written over the configuration would lose the record, and the next run would start again from 1.
TEST(incrementMode, refusesAHeaderThatIsTheConfiguration) {
    const std::string refused = "Unable to write header file: it is the configuration file\n";
    // The second path differs as text but names the same file, so a comparison of the two names as
    // strings would let it through. The path also serves as the name of the case.
    for (const char* header : {"appVersion.conf", "./appVersion.conf"}) {
        expectRun(increment(header, {"-i", "-o", header}, {{"appVersion.conf", completeConf}}, refused, 255,
                            {{"appVersion.conf", completeConf}}));
    }
}

TEST(incrementMode, usesTheFilesTheCommandLineNames) {
    // The folder has no a.conf, so the first case can succeed only if the later -f replaces the
    // earlier one. In the last case --init is given first and would ask questions; the output of
    // an increment shows that -i took its place.
    const runCase cases[] = {
        increment("last -f wins", {"-f", "a.conf", "-f", "b.conf", "-o", "out.h", "-i"}, {{"b.conf", completeConf}}, "",
                  0, {{"b.conf", raisedConf}, {"out.h", raisedHeader}}),
        increment("long forms", {"--confFile", "b.conf", "--headerFile", "out.h", "-i"}, {{"b.conf", completeConf}}, "",
                  0, {{"b.conf", raisedConf}, {"out.h", raisedHeader}}),
        increment("last mode wins", {"--init", "-i"}, {{"appVersion.conf", completeConf}}, "", 0,
                  {{"appVersion.conf", raisedConf}, {"appVersion.h", raisedHeader}}),
    };
    for (const auto& c : cases) expectRun(c);
}

// The second run has to start from what the first one wrote: 9 becomes 10, then 11. A run that
// wrote a file it could not read back would fail here.
TEST(incrementMode, twoRunsRaiseTheBuildNumberByTwo) {
    ScratchFolder folder;
    folder.write("appVersion.conf", completeConf);
    for (int run = 0; run < 2; ++run) EXPECT_EQ(runBuildmark({"-i"}, folder.path()).status, 0);
    const std::string conf = folder.read("appVersion.conf");
    // The expected text takes its date from the file under test, so the comparison does not depend
    // on the day or on the time between the runs.
    EXPECT_EQ(conf, withStamps(replaced(raisedConf, "buildNumber = 10", "buildNumber = 11"), stampsIn(conf)));
}

// A repository shared by Windows and other systems must see only the changed lines after a run: the
// configuration keeps the line ends it was read with, as its first line feed shows, and the header follows it,
// whatever line ends an earlier header had.
TEST(incrementMode, keepsTheLineEndsOfTheConfiguration) {
    // Meant for text with LF alone: a CR LF already in it would become CR CR LF.
    const auto crlf = [](const std::string& text) { return replaced(text, "\n", "\r\n"); };
    // The mixed cases split completeConf after this line, so it must match the sample's first line
    // exactly, or the cut would fall inside another line.
    const std::string firstLine = "[buildInformation]\n";
    const struct {
        const char* name;
        std::string conf;
        std::string header;  // none when empty
        // The line end expected throughout both files after the run, also where the input mixed
        // two kinds.
        std::string lineEnd;
    } cases[] = {
        {"LF", completeConf, "", "\n"},
        {"CR LF", crlf(completeConf), "", "\r\n"},
        {"CR LF, the last line without one", crlf(completeConf).substr(0, crlf(completeConf).size() - 2), "", "\r\n"},
        {"CR LF first, then LF", crlf(firstLine) + completeConf.substr(firstLine.size()), "", "\r\n"},
        {"LF first, then CR LF", firstLine + crlf(completeConf.substr(firstLine.size())), "", "\n"},
        // The line feed decides, not a carriage return further before it.
        {"CR alone first, then LF", replaced(firstLine, "\n", "\r") + completeConf.substr(firstLine.size()), "", "\n"},
        {"CR LF after a byte-order mark", "\xEF\xBB\xBF" + crlf(completeConf), "", "\r\n"},
        {"LF over a CR LF header", completeConf, crlf(earlierHeader), "\n"},
        {"CR LF over an LF header", crlf(completeConf), earlierHeader, "\r\n"},
        // No line feed to go by: a new file's.
        {"CR alone", replaced(completeConf, "\n", "\r"), "", platformText("\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        folder.write("appVersion.conf", c.conf);
        // Most cases start without a header; the two that have one give it the opposite line ends,
        // to show that it has no say.
        if (!c.header.empty()) folder.write("appVersion.h", c.header);
        const testsupport::Finished result = runBuildmark({"-i"}, folder.path());
        // Shows the run's own message if it fails, since the comparisons below would not tell the
        // reason.
        EXPECT_EQ(result.status, 0) << result.err;
        const std::string conf = folder.read("appVersion.conf");
        const std::string header = folder.read("appVersion.h");
        // The date stands in the configuration and the guard in the header, so both texts are
        // searched together and the same stamps then fill both expected files.
        const stamps found = stampsIn(conf + header);
        // The samples use LF, so the stamps go in first and the line ends are converted last.
        // Comparing whole files also catches a single line left with the other end: "LF first,
        // then CR LF" must come out with LF throughout.
        EXPECT_EQ(conf, replaced(withStamps(raisedConf, found), "\n", c.lineEnd));
        EXPECT_EQ(header, replaced(withStamps(raisedHeader, found), "\n", c.lineEnd));
    }
}
