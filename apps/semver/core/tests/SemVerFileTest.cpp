// SemVer's entries use the fixed names version.xml and version.h in the working directory; each test runs
// in a scratch folder of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "FailureLines.h"
#include "FolderContents.h"
#include "Outcome.h"
#include "ScratchFolder.h"
#include "VersionValues.h"
#include "systemReasons.h"
#include "core/SemVer.h"

using testsupport::ScratchFolder;

using core::semver::SemVer;
using core::semver::VersionData;

namespace {

const std::string validFile =
    "<Zyl_semver Version=\"1.0.0\"><General><companyName>Zyl</companyName></General>"
    "<Build><major>1</major><minor>4</minor><patch>7</patch><build>20</build>"
    "<buildDate>1700000000</buildDate></Build></Zyl_semver>";

// Moves the process into a fresh folder before each test and back afterwards. The working
// directory belongs to the whole process, so two of these tests must not run at once in threads of
// one process.
class SemVerInScratchFolder : public testing::Test {
protected:
    SemVerInScratchFolder() {
        char current[PATH_MAX];
        if (!getcwd(current, sizeof current) || chdir(folder.path().c_str()) != 0) ADD_FAILURE() << "cannot chdir";
        previousFolder = current;
    }
    // Runs before the destructor of the folder member, so the process has left the scratch folder
    // by the time it is removed.
    ~SemVerInScratchFolder() override {
        if (chdir(previousFolder.c_str()) != 0) ADD_FAILURE() << "cannot chdir back";
    }

    // The record's entry run with stderr captured; what it wrote there.
    std::string errorsOf(void (SemVer::*entry)()) {
        // Calls the entry through a member pointer on the fixture's record, so the state it leaves
        // behind can be checked after the call.
        return outcomeOf([&] { (record.*entry)(); }).errorStream;
    }

    ScratchFolder folder;
    std::string previousFolder;
    SemVer record;
};

}  // namespace

TEST_F(SemVerInScratchFolder, LoadThenSaveSetsLoaded) {
    folder.write("version.xml", validFile);
    EXPECT_EQ("", errorsOf(&SemVer::load));
    EXPECT_TRUE(record.loaded);
    EXPECT_EQ(makeData("Zyl", "", "", 1, 4, 7, 20, 1700000000), record.data);

    // A number other than the file's 20, so that finding 21 below proves the save wrote the
    // record.
    record.data.build = 21;
    EXPECT_EQ("", errorsOf(&SemVer::save));
    EXPECT_TRUE(record.loaded);
    EXPECT_NE(std::string::npos, folder.read("version.xml").find("<build>21</build>"));
    // No backup appears, because the file that was replaced had been loaded.
    EXPECT_EQ(std::vector<std::string>{"version.xml"}, folder.names());
}

TEST_F(SemVerInScratchFolder, MissingFileFailsQuietlyAndNeedsNoBackup) {
    // Set by hand, so that the false expected below must come from the failed load.
    record.loaded = true;
    const VersionData before = record.data;
    EXPECT_EQ(xmlMissing, errorsOf(&SemVer::load));
    EXPECT_FALSE(record.loaded);
    EXPECT_EQ(before, record.data);

    // The record is not loaded here, but there is no file that a backup could keep, so version.xml
    // is the only name afterwards.
    EXPECT_EQ("", errorsOf(&SemVer::save));
    EXPECT_TRUE(record.loaded);
    EXPECT_EQ(std::vector<std::string>{"version.xml"}, folder.names());
}

TEST_F(SemVerInScratchFolder, FailedSaveClearsLoaded) {
    folder.write("version.xml", validFile);
    record.load();
    ASSERT_TRUE(record.loaded);
    // A folder under the file's name makes the save fail without any change of permissions.
    std::filesystem::remove(folder.file("version.xml"));
    std::filesystem::create_directory(folder.file("version.xml"));
    EXPECT_EQ(xmlNotSavedFor(reasons::isAFolder), errorsOf(&SemVer::save));
    EXPECT_FALSE(record.loaded);
}

// With the header, neither file is replaced unless both can be: a raise without its header would be a build
// number that no build carries, a header without its raise one that the next run hands out again.
TEST_F(SemVerInScratchFolder, SaveWithTheHeaderReplacesBothOrNeither) {
    // Each row puts a folder in place of one of the two files; the other file could be replaced
    // and must still stay as it was.
    const struct {
        const char* name;
        const char* folderInPlaceOf;
        std::string err;
    } cases[] = {
        {"record fails", "version.xml", xmlNotSavedFor(reasons::isAFolder)},
        {"header fails", "version.h", versionHeaderNotWrittenFor(reasons::isAFolder)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous row left, including its folder. names() returns a finished
        // list, so removing entries does not disturb the loop.
        for (const std::string& name : folder.names()) std::filesystem::remove_all(folder.file(name));
        folder.write("version.xml", validFile);
        folder.write("version.h", "old header\n");
        std::filesystem::remove(folder.file(c.folderInPlaceOf));
        std::filesystem::create_directory(folder.file(c.folderInPlaceOf));
        const testsupport::FolderContents before = testsupport::contentsOf(folder.path());
        // Set again for each row, since the failed save of the row before cleared it. The build of
        // 99 is in neither old file, so a replaced file would show in the folder's contents.
        record.loaded = true;
        record.data.build = 99;
        // Starts as true, so that the false below can only come from save.
        bool saved = true;
        EXPECT_EQ(c.err, outcomeOf([&] { saved = record.save(nullptr, true); }).errorStream);
        EXPECT_FALSE(saved);
        EXPECT_FALSE(record.loaded);
        EXPECT_EQ(before, testsupport::contentsOf(folder.path()));
    }
}

// Content of a version.xml that exists but cannot be loaded.
struct Unloadable {
    const char* name;
    std::string content;
};

void PrintTo(const Unloadable& unloadable, std::ostream* out) { *out << unloadable.name; }

const Unloadable unloadables[] = {
    {"Malformed", "<Zyl_semver><General>"},
    {"Empty", ""},
    {"NoRoot", "<Other/>"},
    {"BadNumber", "<Zyl_semver><Build><major>one</major></Build></Zyl_semver>"},
};

// Adds the parameter to the existing fixture; TestWithParam would bring in a second testing::Test
// base.
class SemVerBackup : public SemVerInScratchFolder, public testing::WithParamInterface<Unloadable> {};

TEST_P(SemVerBackup, SaveKeepsTheFileThatFailedToLoad) {
    folder.write("version.xml", GetParam().content);
    // The message differs from row to row and is not checked here; only the failure matters.
    errorsOf(&SemVer::load);
    ASSERT_FALSE(record.loaded);

    EXPECT_EQ(backupKept("version.xml.bak"), errorsOf(&SemVer::save));
    EXPECT_TRUE(record.loaded);
    // The backup must hold the unloadable content byte for byte, while version.xml now holds the
    // record.
    EXPECT_EQ(GetParam().content, folder.read("version.xml.bak"));
    EXPECT_EQ((std::vector<std::string>{"version.xml", "version.xml.bak"}), folder.names());

    // The saved file loads, so a second save must not overwrite the backup with it.
    EXPECT_EQ("", errorsOf(&SemVer::save));
    EXPECT_EQ(GetParam().content, folder.read("version.xml.bak"));
}

// An earlier backup is never replaced: whatever holds a backup's name, the next free one is taken.
TEST_P(SemVerBackup, SaveTakesTheFirstFreeBackupName) {
    folder.write("version.xml", GetParam().content);
    // A file, a folder and a link occupy version.xml.bak, .bak.1 and .bak.2, so .bak.3 is the
    // first free name.
    folder.write("version.xml.bak", "an older backup");
    std::filesystem::create_directory(folder.file("version.xml.bak.1"));
#ifdef _WIN32
    std::filesystem::create_directory(folder.file("version.xml.bak.2"));
#else
    // The link's target does not exist, so a check that follows links would take this name for a
    // free one.
    std::filesystem::create_symlink("elsewhere", folder.file("version.xml.bak.2"));
#endif
    errorsOf(&SemVer::load);

    EXPECT_EQ(backupKept("version.xml.bak.3"), errorsOf(&SemVer::save));
    EXPECT_TRUE(record.loaded);
    EXPECT_EQ("an older backup", folder.read("version.xml.bak"));
    EXPECT_EQ(GetParam().content, folder.read("version.xml.bak.3"));
    EXPECT_EQ((std::vector<std::string>{"version.xml", "version.xml.bak", "version.xml.bak.1", "version.xml.bak.2",
                                        "version.xml.bak.3"}),
              folder.names());
}

INSTANTIATE_TEST_SUITE_P(Files, SemVerBackup, testing::ValuesIn(unloadables),
                         [](const testing::TestParamInfo<Unloadable>& info) { return std::string(info.param.name); });

#ifndef _WIN32
// What is no regular file is not read, and nothing may replace it: a FIFO would have the load wait for a writer.
TEST_F(SemVerInScratchFolder, LoadRefusesWhatIsNoRegularFile) {
    // Each make puts something else at version.xml. Reading /dev/zero would never end, and the
    // last link points to itself, so it leads to no file at all.
    const struct {
        const char* name;
        std::function<void(const std::string& path)> make;
    } cases[] = {
        {"folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
        {"link to a device", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
        {"loop of links", [](const std::string& path) { std::filesystem::create_symlink("version.xml", path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all does not follow links, so it deletes the link and leaves /dev/zero alone.
        std::filesystem::remove_all(folder.file("version.xml"));
        c.make(folder.file("version.xml"));
        // Set again for each row, because the refused load before it cleared the flag.
        record.loaded = true;
        const VersionData before = record.data;
        EXPECT_EQ(xmlNotARegularFile, errorsOf(&SemVer::load));
        EXPECT_FALSE(record.loaded);
        EXPECT_TRUE(record.refusedFile());
        EXPECT_EQ(before, record.data);
    }
    // The last row left the link to itself, and writing through it would fail, so it goes before
    // the valid file is written.
    std::filesystem::remove(folder.file("version.xml"));
    folder.write("version.xml", validFile);
    record.load();
    // A later load that succeeds must take the refusal back.
    EXPECT_FALSE(record.refusedFile());
    EXPECT_EQ(std::vector<std::string>{"version.xml"}, folder.names());
}
#endif

TEST_F(SemVerInScratchFolder, WriteHeaderLeavesLoadedAlone) {
    // Tries both values, as a header write that always set or always cleared the flag would pass
    // with one of them.
    for (const bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "loaded" : "not loaded");
        record.loaded = loaded;
        bool written = false;
        EXPECT_EQ("", outcomeOf([&] { written = record.writeHeader(); }).errorStream);
        EXPECT_TRUE(written);
        EXPECT_EQ(loaded, record.loaded);
    }
    // Writing the header alone must not create version.xml.
    EXPECT_EQ(std::vector<std::string>{"version.h"}, folder.names());
}

TEST_F(SemVerInScratchFolder, FailedHeaderSaysSoAndReportsIt) {
    // The folder makes both writes below fail for the same reason.
    std::filesystem::create_directory(folder.file("version.h"));
    for (const bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "loaded" : "not loaded");
        record.loaded = loaded;
        // Starts as true, so that the false expected below must be writeHeader's answer.
        bool written = true;
        EXPECT_EQ(versionHeaderNotWrittenFor(reasons::isAFolder),
                  outcomeOf([&] { written = record.writeHeader(); }).errorStream);
        EXPECT_FALSE(written);
        EXPECT_EQ(loaded, record.loaded);
    }
    // The failed writes must leave no other file behind.
    EXPECT_EQ(std::vector<std::string>{"version.h"}, folder.names());
}
