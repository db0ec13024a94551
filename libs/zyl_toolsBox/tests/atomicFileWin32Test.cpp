// The Windows replacement: text line ends, a read-only file kept, and never a temporary left.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "expectError.h"
#include "ScratchFolder.h"
#include "systemReasons.h"
#include "zyl_toolsBox/atomicFile.h"

using testsupport::ScratchFolder;

using zyl_toolsBox::atomicFile;

namespace {

using names = std::vector<std::string>;

void write(const std::string& path, const std::string& contents) {
    atomicFile file(path, "Unable to write test file");
    file.write(contents);
    file.commit();
}

// step fails with the writer's text and the system's reason.
void expectFailure(const std::function<void()>& step, const std::string& reason) {
    expectError<std::runtime_error>(step, withReason("Unable to write test file", reason).c_str());
}

}  // namespace

// The bytes as given, over an old file and into a new one: the line ends are the caller's, LF or CR LF.
TEST(atomicFileWin32, writesTheBytesAsGivenOverOldAndIntoNewFiles) {
    ScratchFolder folder;
    folder.write("old.txt", "old contents that are longer\r\n");
    write(folder.file("old.txt"), "a\nb\n\nc");
    write(folder.file("new.txt"), "[s]\r\nk = v\r\n");
    EXPECT_EQ(folder.read("old.txt"), "a\nb\n\nc");
    EXPECT_EQ(folder.read("new.txt"), "[s]\r\nk = v\r\n");
    EXPECT_EQ(folder.names(), (names{"new.txt", "old.txt"}));
}

TEST(atomicFileWin32, keepsAReadOnlyFileAsItWas) {
    ScratchFolder folder;
    folder.write("data.txt", "old\n");
    const std::string path = folder.file("data.txt");
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    expectFailure([&] { write(path, "new\n"); }, reasons::denied);
    EXPECT_NE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(folder.read("data.txt"), "old\n");
    EXPECT_EQ(folder.names(), names{"data.txt"});
}

TEST(atomicFileWin32, leavesNoTemporaryWhenItFailsOrIsAbandoned) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder.file("folder.txt"));
    folder.write("kept.txt", "old");
    expectFailure([&] { write(folder.file("folder.txt"), "new"); }, reasons::isAFolder);
    expectFailure([&] { write(folder.file("missing/data.txt"), "new"); }, reasons::missing);
    { atomicFile abandoned(folder.file("kept.txt"), "Unable to write test file"); }
    EXPECT_EQ(folder.read("kept.txt"), "old");
    EXPECT_EQ(folder.names(), (names{"folder.txt", "kept.txt"}));
}

TEST(atomicFileWin32, writesADeviceInPlace) { write("NUL", "gone\n"); }
