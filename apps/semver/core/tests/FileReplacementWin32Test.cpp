// Both writers on Windows: the new file has the platform's CR LF line ends; a read-only file, a folder in
// the file's place or a missing folder leave everything as it was and no temporary.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "Outcome.h"
#include "ScratchFolder.h"
#include "core/AtomicFile.h"

using core::semver::AtomicFile;
using testsupport::ScratchFolder;

namespace {

const std::string oldContent = "old content\r\n";

// Prepares, writes and commits; false when the writer throws.
bool replaced(const std::string& path, const std::string& content) {
    try {
        AtomicFile file(path, "failed");
        file.write(content);
        file.commit();
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

}  // namespace

// The bytes as given: the line ends are the caller's, LF or CR LF.
TEST(FileReplacementWin32, ReplacesTheWholeFileWithTheBytesAsGiven) {
    ScratchFolder folder;
    folder.write("target", oldContent + oldContent);
    EXPECT_TRUE(replaced(folder.file("target"), "one\ntwo\n\nend"));
    EXPECT_EQ(folder.read("target"), "one\ntwo\n\nend");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"target"});
}

TEST(FileReplacementWin32, CreatesAMissingFile) {
    ScratchFolder folder;
    EXPECT_TRUE(replaced(folder.file("new"), "x\r\n"));
    EXPECT_EQ(folder.read("new"), "x\r\n");
}

TEST(FileReplacementWin32, RefusalsLeaveEverythingAsItWas) {
    ScratchFolder folder;
    folder.write("readOnly", oldContent);
    SetFileAttributesW(std::filesystem::path(folder.file("readOnly")).c_str(), FILE_ATTRIBUTE_READONLY);
    std::filesystem::create_directory(folder.file("folder"));
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"readOnly", folder.file("readOnly")},
        {"folderInItsPlace", folder.file("folder")},
        {"missingFolder", folder.file("missing/target")},
    };
    for (const auto& sample : cases) {
        SCOPED_TRACE(sample.name);
        EXPECT_FALSE(replaced(sample.path, "new\n"));
    }
    EXPECT_EQ(folder.read("readOnly"), oldContent);
    EXPECT_TRUE(std::filesystem::is_empty(folder.file("folder")));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"folder", "readOnly"}));
    SetFileAttributesW(std::filesystem::path(folder.file("readOnly")).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(FileReplacementWin32, WritesADeviceInPlace) { EXPECT_TRUE(replaced("NUL", "gone\n")); }
