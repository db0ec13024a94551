/*
 * Checks how the ini store reads, holds and writes its text, using files in a scratch folder. One
 * helper turns text into sections and another turns sections into text, each with a store and a
 * folder of its own, so table cases cannot affect one another. Tests of failures, of a second load
 * and of handing bytes back drive one store directly, because what it keeps between calls is the
 * point there.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "systemReasons.h"
#include "expectError.h"
#include "platformText.h"
#include "ScratchFolder.h"
#include "zyl_toolsBox/iniFile.h"

using testsupport::ScratchFolder;

using zyl_toolsBox::iniFile;
using sectionMap = std::map<std::string, zyl_toolsBox::confFile::keyMap>;

namespace {

// The store that loading `contents` from a file gives.
sectionMap loaded(const std::string& contents) {
    ScratchFolder folder;
    folder.write("app.conf", contents);
    iniFile file;
    file.load(folder.file("app.conf"));
    // The sections are returned by value, so they outlive the store and the folder, which both end
    // here.
    return file.sections();
}

// The file that saving `sections` writes.
std::string saved(const sectionMap& sections) {
    ScratchFolder folder;
    iniFile file;
    // A section without keys never reaches setValue, so this helper cannot save one.
    for (const auto& [section, keys] : sections)
        for (const auto& [key, value] : keys) file.setValue(section, key, value);
    file.save(folder.file("app.conf"));
    return folder.read("app.conf");
}

}  // namespace

// A header must begin in the first column and have its closing bracket as the line's last
// character. So "[t=u] " with its final blank is no header: it splits at the first equals into key
// "[t" and value "u]". "[t] " has no equals either and is dropped, and so is the key line after it
// when no section is open.
TEST(iniFile, loadClassifiesEachLine) {
    const struct {
        const char* name;
        const char* contents;
        // A section appears only once a key is stored in it: in the case of the empty header, s
        // gets no key, and [] closes it so that k=v is dropped, which leaves t alone.
        sectionMap expected;
    } cases[] = {
        {"key lines", "[s]\nk=v\n  a  =  b  \n", {{"s", {{"a", "b"}, {"k", "v"}}}}},
        {"CR LF and no last line end", "[s]\r\nk = v\r\nl = w", {{"s", {{"k", "v"}, {"l", "w"}}}}},
        {"CR alone, as classic Mac editors end lines", "[s]\rk = v\rl = w\r", {{"s", {{"k", "v"}, {"l", "w"}}}}},
        {"CR alone at a header", "k=orphan\r[s]\rk=v", {{"s", {{"k", "v"}}}}},
        {"line ends mixed", "[s]\nk=v\r\nl=w\rm=x\n\r\rn=y", {{"s", {{"k", "v"}, {"l", "w"}, {"m", "x"}, {"n", "y"}}}}},
        {"CR alone ends a comment", "[s]\r# note\rk=v\r", {{"s", {{"k", "v"}}}}},
        {"comment characters in the first column",
         "[s]\n'a=1\n#b=1\n~c=1\n\\d=1\n%e=1\n?f=1\nk=v\n",
         {{"s", {{"k", "v"}}}}},
        {"comment character after blanks", "[s]\n  # note = x\n", {{"s", {{"# note", "x"}}}}},
        {"semicolon is no comment", "[s]\n; old = 1\n", {{"s", {{"; old", "1"}}}}},
        {"first equals splits", "[s]\na = b = c\n", {{"s", {{"a", "b = c"}}}}},
        {"empty value", "[s]\na =\n", {{"s", {{"a", ""}}}}},
        {"empty key", "[s]\n= v\n", {{"s", {{"", "v"}}}}},
        {"line without equals", "[s]\njust text\n[abc\nk=v\n", {{"s", {{"k", "v"}}}}},
        {"open bracket with equals", "[s]\n[a=b\n", {{"s", {{"[a", "b"}}}}},
        {"keys before the first header", "k=v\n[s]\nl=w\n", {{"s", {{"l", "w"}}}}},
        {"keys after an empty header", "[s]\n[]\nk=v\n[t]\nl=w\n", {{"t", {{"l", "w"}}}}},
        {"header with a blank before it", "[s]\n [t]\nk=v\n", {{"s", {{"k", "v"}}}}},
        {"header with a blank after it", "[t] \nk=v\n", {}},
        {"header with equals and a blank", "[s]\n[t=u] \n", {{"s", {{"[t", "u]"}}}}},
        {"blanks inside the brackets", "[ s ]\nk=v\n[s]\nl=w\n", {{"s", {{"k", "v"}, {"l", "w"}}}}},
        {"repeated key and section", "[s]\nk=1\n[t]\nx=y\n[s]\nk=2\n", {{"s", {{"k", "2"}}}, {"t", {{"x", "y"}}}}},
        {"values lose tabs and CR", "[s]\nk=\tv \r\r\n", {{"s", {{"k", "v"}}}}},
        {"empty file", "", {}},
        {"byte-order mark, LF", "\xEF\xBB\xBF[s]\nk=v\n", {{"s", {{"k", "v"}}}}},
        {"byte-order mark, CR LF", "\xEF\xBB\xBF[s]\r\nk=v\r\n", {{"s", {{"k", "v"}}}}},
        {"byte-order mark after the start", "[s]\n\xEF\xBB\xBFk=v\n", {{"s", {{"\xEF\xBB\xBFk", "v"}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loaded(c.contents), c.expected);
    }
}

TEST(iniFile, loadOfAMissingFileThrowsAndEmptiesTheStore) {
    ScratchFolder folder;
    iniFile file;
    // Something must be in the store beforehand, or its being empty after the failed load would
    // show nothing.
    file.setValue("old", "k", "v");
    expectError<std::runtime_error>([&] { file.load(folder.file("missing.conf")); }, "Unable to open conf file");
    EXPECT_TRUE(file.sections().empty());
    EXPECT_EQ(file.fileName, folder.file("missing.conf"));
}

TEST(iniFile, loadStartsEachFileAfresh) {
    ScratchFolder folder;
    folder.write("a.conf", "[a]\nk=v\n");
    // k=orphan stands before any header: were the open section of a.conf still remembered, the key
    // would land in a.
    folder.write("b.conf", "k=orphan\n[b]\nl=w\n");
    iniFile file;
    file.load(folder.file("a.conf"));
    file.load(folder.file("b.conf"));
    EXPECT_EQ(file.sections(), (sectionMap{{"b", {{"l", "w"}}}}));
}

// Sections and keys come out sorted by name, so the unnamed section is first. One empty line
// stands between sections and none after the last; an empty value still leaves the blank after its
// equals sign.
TEST(iniFile, saveWritesSectionsAndKeysInOrder) {
    const struct {
        const char* name;
        sectionMap sections;
        const char* expected;
    } cases[] = {
        {"empty store", {}, ""},
        {"one section", {{"s", {{"k", "v"}, {"a", ""}}}}, "[s]\na = \nk = v\n"},
        {"two sections", {{"t", {{"x", "1"}}}, {"s", {{"k", "v"}}}}, "[s]\nk = v\n\n[t]\nx = 1\n"},
        {"unnamed section and key", {{"s", {{"k", "v"}}}, {"", {{"", ""}}}}, "[]\n = \n\n[s]\nk = v\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(saved(c.sections), platformText(c.expected));
    }
}

TEST(iniFile, loadAndSaveNormaliseAFile) {
    ScratchFolder folder;
    folder.write("app.conf", "[s]\r\nk=v");
    iniFile file;
    file.load(folder.file("app.conf"));
    file.save(folder.file("app.conf"));
    // The CR LF, the equals sign without blanks and the unended last line are all rewritten in the
    // form that save gives.
    EXPECT_EQ(folder.read("app.conf"), platformText("[s]\nk = v\n"));
    EXPECT_EQ(file.fileName, folder.file("app.conf"));
}

TEST(iniFile, saveIntoAMissingFolderThrowsAndKeepsTheStore) {
    ScratchFolder folder;
    iniFile file;
    file.setValue("s", "k", "v");
    expectError<std::runtime_error>([&] { file.save(folder.file("missing/app.conf")); },
                                    withReason("Unable to create conf file", reasons::missing).c_str());
    EXPECT_EQ(file.sections(), (sectionMap{{"s", {{"k", "v"}}}}));
    // The missing folder is not created on the way, and no partial file stays behind.
    EXPECT_TRUE(folder.names().empty());
}

// Each line of a save ends as asked: two sections, so that the empty line between them counts too.
TEST(iniFile, saveEndsEveryLineWithTheLineEndAsked) {
    for (const char* lineEnd : {"\n", "\r\n"}) {
        SCOPED_TRACE(lineEnd[0] == '\r' ? "CR LF" : "LF");
        ScratchFolder folder;
        iniFile file;
        // t is set before s, yet s is expected first: the order comes from the names and not from
        // the calls.
        file.setValue("t", "x", "1");
        file.setValue("s", "k", "v");
        file.save(folder.file("app.conf"), lineEnd);
        const std::string end = lineEnd;
        EXPECT_EQ(folder.read("app.conf"), "[s]" + end + "k = v" + end + end + "[t]" + end + "x = 1" + end);
    }
}

// The bytes that the store took come back unchanged and uncopied, whatever their line ends, and the store is
// then empty: a caller that keeps them holds them once.
TEST(iniFile, takeContentsGivesBackTheBytesItTook) {
    for (const std::string contents : {"\xEF\xBB\xBF[s]\r\nk = v\r\n", "[s]\rk=v\r\n\n[t]\nx=1", "no section at all"}) {
        SCOPED_TRACE(contents);
        std::string bytes = contents + std::string(64, '#');  // beyond a short string's own buffer
        // The address is noted before the move. A long string hands over its heap block when
        // moved, so finding the same address at the end shows that no step copied the bytes.
        const char* const buffer = bytes.data();
        iniFile file;
        file.loadContents(std::move(bytes));
        const std::string taken = file.takeContents();
        EXPECT_EQ(taken, contents + std::string(64, '#'));
        EXPECT_EQ(taken.data(), buffer);
        EXPECT_TRUE(file.sections().empty());
    }
}
