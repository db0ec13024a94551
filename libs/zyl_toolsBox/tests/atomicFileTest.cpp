#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "expectError.h"
#include "fileStatus.h"
#include "scratchFolder.h"
#include "zyl_toolsBox/atomicFile.h"

using zyl_toolsBox::atomicFile;

namespace {

using names = std::vector<std::string>;

// Runs `step` and checks that it fails with the file's own message.
template <typename Step>
void expectFailure(Step step) {
    expectError<std::runtime_error>(step, "Unable to write test file");
}

}  // namespace

TEST(atomicFile, replacesTheContentsAndLeavesNoTemporary) {
    scratchFolder folder;
    folder.write("data.txt", "old contents that are longer\n");
    atomicFile(folder.file("data.txt"), "Unable to write test file").commit("new\n");
    EXPECT_EQ(folder.read("data.txt"), "new\n");
    EXPECT_EQ(folder.names(), names{"data.txt"});
}

TEST(atomicFile, keepsThePermissionsOfAnExistingFile) {
    scratchFolder folder;
    folder.write("data.txt", "old");
    ASSERT_EQ(chmod(folder.file("data.txt").c_str(), 0604), 0);
    atomicFile(folder.file("data.txt"), "Unable to write test file").commit("new");
    EXPECT_EQ(permissions(folder.file("data.txt")), 0604u);
}

TEST(atomicFile, givesANewFileTheUmaskPermissions) {
    scratchFolder folder;
    const mode_t saved = umask(027);
    atomicFile(folder.file("data.txt"), "Unable to write test file").commit("new");
    umask(saved);
    EXPECT_EQ(permissions(folder.file("data.txt")), 0640u);
}

TEST(atomicFile, replacesTheFileALinkChainPointsTo) {
    scratchFolder folder;
    ASSERT_EQ(mkdir(folder.file("real").c_str(), 0755), 0);
    folder.write("real/data.txt", "old");
    ASSERT_EQ(symlink("real/data.txt", folder.file("link").c_str()), 0);
    ASSERT_EQ(symlink(folder.file("link").c_str(), folder.file("outer").c_str()), 0);
    atomicFile(folder.file("outer"), "Unable to write test file").commit("new");
    EXPECT_EQ(folder.read("real/data.txt"), "new");
    EXPECT_TRUE(isLink(folder.file("link")));
    EXPECT_TRUE(isLink(folder.file("outer")));
    EXPECT_EQ(folder.names(), (names{"link", "outer", "real"}));
}

TEST(atomicFile, createsTheMissingTargetOfADanglingLink) {
    scratchFolder folder;
    ASSERT_EQ(symlink("created.txt", folder.file("link").c_str()), 0);
    atomicFile(folder.file("link"), "Unable to write test file").commit("new");
    EXPECT_TRUE(isLink(folder.file("link")));
    EXPECT_EQ(folder.read("created.txt"), "new");
}

TEST(atomicFile, failsInAMissingFolder) {
    scratchFolder folder;
    expectFailure([&] { atomicFile(folder.file("missing/data.txt"), "Unable to write test file"); });
    EXPECT_TRUE(folder.names().empty());
}

TEST(atomicFile, failsOverAFolderAndRemovesItsTemporary) {
    scratchFolder folder;
    ASSERT_EQ(mkdir(folder.file("data.txt").c_str(), 0755), 0);
    expectFailure([&] { atomicFile(folder.file("data.txt"), "Unable to write test file").commit("new"); });
    EXPECT_EQ(folder.names(), names{"data.txt"});
}

TEST(atomicFile, removesTheTemporaryWhenNotCommitted) {
    scratchFolder folder;
    folder.write("data.txt", "old");
    { atomicFile abandoned(folder.file("data.txt"), "Unable to write test file"); }
    EXPECT_EQ(folder.read("data.txt"), "old");
    EXPECT_EQ(folder.names(), names{"data.txt"});
}
