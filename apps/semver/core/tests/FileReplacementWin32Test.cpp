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
#include "systemReasons.h"

using core::semver::AtomicFile;
using testsupport::ScratchFolder;

namespace {

const std::string oldContent = "old content\r\n";

// Prepares, writes and commits; what the writer threw, empty when it wrote the file.
std::string failureOf(const std::string& path, const std::string& content) {
    try {
        AtomicFile file(path, "failed");
        file.write(content);
        file.commit();
        return "";
    } catch (const std::runtime_error& error) {
        return error.what();
    }
}

}  // namespace

// The bytes as given: the line ends are the caller's, LF or CR LF.
TEST(FileReplacementWin32, ReplacesTheWholeFileWithTheBytesAsGiven) {
    ScratchFolder folder;
    folder.write("target", oldContent + oldContent);
    EXPECT_EQ(failureOf(folder.file("target"), "one\ntwo\n\nend"), "");
    EXPECT_EQ(folder.read("target"), "one\ntwo\n\nend");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"target"});
}

TEST(FileReplacementWin32, CreatesAMissingFile) {
    ScratchFolder folder;
    EXPECT_EQ(failureOf(folder.file("new"), "x\r\n"), "");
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
        const std::string& reason;
    } cases[] = {
        {"readOnly", folder.file("readOnly"), reasons::denied},
        {"folderInItsPlace", folder.file("folder"), reasons::isAFolder},
        {"missingFolder", folder.file("missing/target"), reasons::missing},
    };
    for (const auto& sample : cases) {
        SCOPED_TRACE(sample.name);
        EXPECT_EQ(failureOf(sample.path, "new\n"), withReason("failed", sample.reason));
    }
    EXPECT_EQ(folder.read("readOnly"), oldContent);
    EXPECT_TRUE(std::filesystem::is_empty(folder.file("folder")));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"folder", "readOnly"}));
    SetFileAttributesW(std::filesystem::path(folder.file("readOnly")).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(FileReplacementWin32, WritesADeviceInPlace) { EXPECT_EQ(failureOf("NUL", "gone\n"), ""); }
