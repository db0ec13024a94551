// Keeping a file that is about to be replaced: never over an earlier backup, beside the file a link points to,
// and by moving it aside when it may not be read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "expectError.h"
#include "fileStatus.h"
#include "ScratchFolder.h"
#include "zyl_toolsBox/keepBackup.h"

using testsupport::ScratchFolder;

namespace {

namespace fs = std::filesystem;
using names = std::vector<std::string>;

}  // namespace

// Names are tried as .bak, .bak.1, .bak.2 and so on, and the first free one is used: with .bak and
// .bak.2 taken the result is .bak.1, so a higher number does not mean a later backup.
TEST(keepBackup, copiesTheFileUnderTheFirstFreeName) {
    const struct {
        const char* name;
        std::vector<std::string> taken;  // files before the backup, besides app.conf
        std::string backup;
    } cases[] = {
        {"no backup yet", {}, "app.conf.bak"},
        {"one backup", {"app.conf.bak"}, "app.conf.bak.1"},
        {"a gap", {"app.conf.bak", "app.conf.bak.2"}, "app.conf.bak.1"},
        {"three backups", {"app.conf.bak", "app.conf.bak.1", "app.conf.bak.2"}, "app.conf.bak.3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        folder.write("app.conf", "old\r\n");
        // The mode is set outright because a new file's mode depends on the umask; the copy must
        // carry the same 0640.
        ASSERT_EQ(chmod(folder.file("app.conf").c_str(), 0640), 0);
        for (const std::string& name : c.taken) folder.write(name, "earlier " + name);
        EXPECT_EQ(zyl_toolsBox::keepBackup(folder.file("app.conf")), folder.file(c.backup));
        EXPECT_EQ(folder.read(c.backup), "old\r\n");
        EXPECT_EQ(permissions(folder.file(c.backup)), 0640u);
        EXPECT_EQ(folder.read("app.conf"), "old\r\n");
        // Each earlier backup holds its own name as text, so one that was overwritten or swapped
        // would show.
        for (const std::string& name : c.taken) EXPECT_EQ(folder.read(name), "earlier " + name);
    }
}

// A name is taken by whatever is there: a folder, or a link that points nowhere, which a write would follow.
TEST(keepBackup, passesOverNamesThatHoldAnythingElse) {
    ScratchFolder folder;
    folder.write("app.conf", "old\n");
    fs::create_directory(folder.file("app.conf.bak"));
    // A check that follows links would find nothing here and call the name free; the link itself
    // must count.
    fs::create_symlink("elsewhere", folder.file("app.conf.bak.1"));
    EXPECT_EQ(zyl_toolsBox::keepBackup(folder.file("app.conf")), folder.file("app.conf.bak.2"));
    EXPECT_EQ(folder.read("app.conf.bak.2"), "old\n");
    // There is no entry called elsewhere: nothing was written through the link.
    EXPECT_EQ(folder.names(), (names{"app.conf", "app.conf.bak", "app.conf.bak.1", "app.conf.bak.2"}));
}

TEST(keepBackup, keepsTheFileALinkPointsToBesideIt) {
    ScratchFolder folder;
    fs::create_directory(folder.file("real"));
    folder.write("real/app.conf", "old\n");
    fs::create_symlink("real/app.conf", folder.file("app.conf"));
    // The free name is sought next to the link's target, so the backup lands in real and not
    // beside the link.
    EXPECT_EQ(zyl_toolsBox::keepBackup(folder.file("app.conf")), folder.file("real/app.conf.bak"));
    EXPECT_EQ(folder.read("real/app.conf.bak"), "old\n");
    EXPECT_TRUE(isLink(folder.file("app.conf")));
}

TEST(keepBackup, movesAFileThatMayNotBeReadAside) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file; Buildmark's tests run this as an ordinary user";
    ScratchFolder folder;
    folder.write("app.conf", "old\n");
    folder.write("app.conf.bak", "earlier\n");
    // Without read permission a copy is impossible, but a rename needs rights on the folder and
    // not on the file.
    ASSERT_EQ(chmod(folder.file("app.conf").c_str(), 0200), 0);
    EXPECT_EQ(zyl_toolsBox::keepBackup(folder.file("app.conf")), folder.file("app.conf.bak.1"));
    // app.conf is gone: it was moved and not copied, under the same numbering that a copy follows.
    EXPECT_EQ(folder.names(), (names{"app.conf.bak", "app.conf.bak.1"}));
    EXPECT_EQ(folder.read("app.conf.bak"), "earlier\n");
}

TEST(keepBackup, failsWithTheNameItCouldNotTake) {
    ScratchFolder folder;
    // The folder called missing does not exist, so the first candidate fails already; the message
    // names the backup's path and not the source.
    expectError<std::runtime_error>([&] { zyl_toolsBox::keepBackup(folder.file("missing/app.conf")); },
                                    ("Unable to keep the old file as " + folder.file("missing/app.conf.bak")).c_str());
}
