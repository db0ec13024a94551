/*
 * Checks how buildInfo records are read from and written to a configuration file, using real files
 * in scratch folders. The expected records start from completeRecord(), the counterpart of the
 * sample text completeConf, and changed() alters just the fields a case is about. Reading is
 * tested in two forms: readBuildInfo returns a record or throws, while readStoredBuildInfo also
 * tells what kind of content it met and whether a backup is due. Writing is compared as whole file
 * contents and then read back. Messages about missing keys go to stderr, so a stdioCapture has to
 * be in place before the read starts.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

#include "systemReasons.h"
#include "buildInfo.h"
#include "expectError.h"
#include "platformText.h"
#include "replaced.h"
#include "sampleFiles.h"
#include "ScratchFolder.h"
#include "stdioCapture.h"

using testsupport::ScratchFolder;

namespace {

// What completeConf holds.
buildInfo completeRecord() {
    // These values have to stay in step with completeConf: the read tests expect this record from
    // that text, and the write tests expect that text from this record.
    buildInfo info;
    info.companyName = "Zyl Software";
    info.productName = "Tool";
    info.fileDescription = "Console tool";
    info.originalFilename = "tool.exe";
    info.internalName = "tool";
    info.copyright = "Copyright (c) 2019 Zyl Software";
    info.majorVersion = 1;
    info.minorVersion = 2;
    info.majorRevision = 3;
    info.minorRevision = 4;
    info.buildNumber = 9;
    info.buildDate = "2019-07-25 09:48:03";
    return info;
}

template <typename Change>
buildInfo changed(Change change) {
    buildInfo info = completeRecord();
    change(info);
    return info;
}

// Builds the expected stderr text, one line per key in the order given; notFound({"buildDate"})
// yields "[buildInformation]::buildDate not found" and a line end. The caller's order matters,
// because the texts are compared whole.
std::string notFound(std::initializer_list<const char*> keys) {
    std::string lines;
    for (const char* key : keys) lines += std::string("[buildInformation]::") + key + " not found\n";
    return lines;
}

}  // namespace

// gtest shows a record one field per line, so that a failure shows which field differs.
void PrintTo(const buildInfo& info, std::ostream* out) {
    // Walks the buildInfoFields table, so a field without an entry there would not show in a
    // failure message. gtest finds this function through the type of its argument, which is why it
    // stands outside the unnamed namespace.
    for (const auto& field : buildInfoFields) *out << "\n" << field.key << " = " << field.valueIn(info);
}

// The tests compare whole records, so equality must see every field.
TEST(buildInfo, equalOnlyWhenEveryFieldIs) {
    EXPECT_TRUE(completeRecord() == completeRecord());
    // One entry per field, each differing from the complete record in that field alone. A field
    // added to buildInfo needs an entry here, otherwise a comparison that overlooks it would still
    // pass.
    const buildInfo differing[] = {
        changed([](buildInfo& i) { i.companyName += "."; }),
        changed([](buildInfo& i) { i.productName += "."; }),
        changed([](buildInfo& i) { i.fileDescription += "."; }),
        changed([](buildInfo& i) { i.originalFilename += "."; }),
        changed([](buildInfo& i) { i.internalName += "."; }),
        changed([](buildInfo& i) { i.copyright += "."; }),
        changed([](buildInfo& i) { ++i.majorVersion; }),
        changed([](buildInfo& i) { ++i.minorVersion; }),
        changed([](buildInfo& i) { ++i.majorRevision; }),
        changed([](buildInfo& i) { ++i.minorRevision; }),
        changed([](buildInfo& i) { ++i.buildNumber; }),
        changed([](buildInfo& i) { i.buildDate += "."; }),
    };
    for (const buildInfo& other : differing) {
        // Both operators are checked, since one could be right while the other overlooks a field.
        EXPECT_FALSE(other == completeRecord()) << testing::PrintToString(other);
        EXPECT_TRUE(other != completeRecord()) << testing::PrintToString(other);
    }
}

// Pins down how lenient reading is. Text appended to completeConf repeats a key, and the last
// value wins: "buildNumber = 12 (nightly)" replaces 9 with 12, the text after the digits being
// ignored. Sections of the same name are merged, other sections are skipped, and section names are
// case-sensitive. The key in the file is fileDecription, so a line keyed fileDescription leaves
// the field empty and counts as missing. A missing key is only reported; its field keeps its
// default.
TEST(readBuildInfo, readsTheRecordAndReportsMissingKeysInOrder) {
    const struct {
        const char* name;
        std::string contents;
        buildInfo expected;
        std::string errors;
    } cases[] = {
        {"complete", completeConf, completeRecord(), ""},
        {"CR LF line ends", replaced(completeConf, "\n", "\r\n"), completeRecord(), ""},
        {"number followed by text", completeConf + "buildNumber = 12 (nightly)\n",
         changed([](buildInfo& i) { i.buildNumber = 12; }), ""},
        {"negative number", completeConf + "majorVersion = -3\n", changed([](buildInfo& i) { i.majorVersion = -3; }),
         ""},
        {"blanks around a value", completeConf + "productName = \t Tool 2 \r\n",
         changed([](buildInfo& i) { i.productName = "Tool 2"; }), ""},
        {"section and key repeated",
         completeConf + "[other]\ncompanyName = Other\n[buildInformation]\ncompanyName = A\ncompanyName = B\n",
         changed([](buildInfo& i) { i.companyName = "B"; }), ""},
        {"file description under its own spelling",
         replaced(completeConf, "fileDecription = Console tool", "fileDescription = x"),
         changed([](buildInfo& i) { i.fileDescription.clear(); }), notFound({"fileDecription"})},
        {"keys missing", "[buildInformation]\ncompanyName = Zyl\nminorVersion = 4\n", changed([](buildInfo& i) {
             // Starts from an empty record instead of the complete one, because this file supplies
             // just two of the keys.
             i = {};
             i.companyName = "Zyl";
             i.minorVersion = 4;
         }),
         notFound({"productName", "fileDecription", "originalFilename", "internalName", "copyright", "majorVersion",
                   "majorRevision", "minorRevision", "buildNumber", "buildDate"})},
        {"section in another case", "[BuildInformation]\ncompanyName = Zyl\n", buildInfo{},
         notFound({"companyName", "productName", "fileDecription", "originalFilename", "internalName", "copyright",
                   "majorVersion", "minorVersion", "majorRevision", "minorRevision", "buildNumber", "buildDate"})},
        {"empty file", "", buildInfo{},
         notFound({"companyName", "productName", "fileDecription", "originalFilename", "internalName", "copyright",
                   "majorVersion", "minorVersion", "majorRevision", "minorRevision", "buildNumber", "buildDate"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        folder.write("app.conf", c.contents);
        // Made before the read, so that it catches the messages about missing keys; an empty
        // expected text means that the read must stay silent.
        stdioCapture errors(stderr);
        EXPECT_EQ(readBuildInfo(folder.file("app.conf")), c.expected);
        EXPECT_EQ(errors.text(), c.errors);
    }
}

// A key that is absent is tolerated, but one that is present without a usable number makes the
// whole read throw, so no half-filled record reaches the caller. An empty value counts as bad too,
// and 99999999999 is refused because it exceeds the int maximum of 2147483647. All these cases
// expect the same message as a file that does not exist.
TEST(readBuildInfo, failsWholeOnAnUnreadableFileOrABadNumber) {
    const struct {
        const char* name;
        const char* contents;  // no file when null
    } cases[] = {
        {"no file", nullptr},
        {"letters", "[buildInformation]\nbuildNumber = abc\n"},
        {"empty number", "[buildInformation]\nbuildNumber =\n"},
        {"out of range", "[buildInformation]\nmajorVersion = 99999999999\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        if (c.contents) folder.write("app.conf", c.contents);
        // Keeps anything printed to stderr out of the test log; the text is not compared here.
        stdioCapture errors(stderr);
        expectError<std::runtime_error>([&] { readBuildInfo(folder.file("app.conf")); }, "Unable to open conf file");
    }
}

// What a reading found decides whether a write must keep the file first: only a file that holds something
// of the user's that the record of defaults would lose.
TEST(readStoredBuildInfo, tellsWhatTheFileHeldAndWhetherItNeedsABackup) {
    using state = storedBuildInfo::state;
    // One known key is enough to make a file usable, and an empty file is usable because it has
    // nothing to lose. Content without any known key in the right section is foreign, even a
    // single line end or the near miss buildNumbers. Foreign and unusable files need a backup,
    // while a missing file has nothing to back up.
    const struct {
        const char* name;
        const char* contents;  // no file when null
        state found;
        bool backup;
    } cases[] = {
        {"no file", nullptr, state::missing, false},
        {"empty file", "", state::usable, false},
        {"one key", "[buildInformation]\nbuildNumber = 41\n", state::usable, false},
        {"bad number", "[buildInformation]\nbuildNumber = abc\n", state::unusable, true},
        {"only a line end", "\n", state::foreign, true},
        {"the section without a key of it", "[buildInformation]\nbuildNumbers = 41\n", state::foreign, true},
        {"another section", "[other]\nbuildNumber = 41\n", state::foreign, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        if (c.contents) folder.write("app.conf", c.contents);
        stdioCapture errors(stderr);
        const storedBuildInfo stored = readStoredBuildInfo(folder.file("app.conf"));
        // Compared as integers so that a failure prints plain numbers for the two states.
        EXPECT_EQ(static_cast<int>(stored.found), static_cast<int>(c.found));
        EXPECT_EQ(stored.needsBackup(), c.backup);
        // The raw bytes are kept even when the content was foreign or unusable; a missing file
        // gives empty bytes.
        EXPECT_EQ(stored.file.bytes, c.contents ? c.contents : "");
        EXPECT_TRUE(stored.unchanged(folder.file("app.conf")));
        // The new text differs from the "one key" case in a single digit, 42 for 41, and has the
        // same length, so comparing sizes alone would not notice the change. In the "no file" case
        // it is the file's appearance that must count as a change.
        folder.write("app.conf", "[buildInformation]\nbuildNumber = 42\n");
        EXPECT_FALSE(stored.unchanged(folder.file("app.conf")));
    }
}

// The section line and twelve keys make thirteen lines. Keys are written alphabetically, which is
// not the order in which a read reports missing ones.
TEST(writeBuildInfo, writesThirteenLinesInKeyOrder) {
    ScratchFolder folder;
    writeBuildInfo(folder.file("app.conf"), completeRecord());
    EXPECT_EQ(folder.read("app.conf"), platformText(completeConf));
}

// Fields left unset are still written, texts as an empty value after "= " and numbers as 0, so
// that a later read finds every key.
TEST(writeBuildInfo, writesEmptyTextsAndNegativeNumbers) {
    ScratchFolder folder;
    buildInfo info;
    info.productName = "P";
    info.majorVersion = -3;
    // The lowest int is spelled as a subtraction because 2147483648 does not fit an int, so
    // negating that literal would not be an int expression.
    info.buildNumber = -2147483647 - 1;
    writeBuildInfo(folder.file("app.conf"), info);
    EXPECT_EQ(folder.read("app.conf"), platformText("[buildInformation]\n"
                                                    "buildDate = \n"
                                                    "buildNumber = -2147483648\n"
                                                    "companyName = \n"
                                                    "copyright = \n"
                                                    "fileDecription = \n"
                                                    "internalName = \n"
                                                    "majorRevision = 0\n"
                                                    "majorVersion = -3\n"
                                                    "minorRevision = 0\n"
                                                    "minorVersion = 0\n"
                                                    "originalFilename = \n"
                                                    "productName = P\n"));
}

// Writing does not merge: the notes, the other section and the unknown key are all gone
// afterwards. That loss is what needsBackup() warns about.
TEST(writeBuildInfo, replacesEverythingTheFileHeldBefore) {
    ScratchFolder folder;
    folder.write("app.conf", "# notes\n[aaa]\nkey = value\n[buildInformation]\nextra = 1\nbuildNumber = 1\n");
    writeBuildInfo(folder.file("app.conf"), completeRecord());
    EXPECT_EQ(folder.read("app.conf"), platformText(completeConf));
}

// Quotes and backslashes must come back unchanged, and an empty text must come back as empty.
// Values with blanks at their ends could not be used here, because reading trims them.
TEST(writeBuildInfo, readsBackAsTheSameRecord) {
    ScratchFolder folder;
    const buildInfo info = changed([](buildInfo& i) {
        i.companyName = "Acme \"Tools\" \\ Co";
        i.copyright = "";
        i.minorRevision = -1;
    });
    writeBuildInfo(folder.file("app.conf"), info);
    EXPECT_EQ(readBuildInfo(folder.file("app.conf")), info);
}

// The folder "missing" does not exist and writing does not create it, so the call must throw with
// the system's reason added to the message. The temporary string behind c_str() lives until the
// whole expectError call is over.
TEST(writeBuildInfo, reportsAFileThatCannotBeCreated) {
    ScratchFolder folder;
    expectError<std::runtime_error>([&] { writeBuildInfo(folder.file("missing/app.conf"), completeRecord()); },
                                    withReason("Unable to create conf file", reasons::missing).c_str());
}
