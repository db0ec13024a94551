// What a record file's reader finds in the file's place. Nothing but a regular file is read, and nothing makes
// it wait: a FIFO without a writer would block an ordinary read for ever.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "ScratchFolder.h"
#include "systemReasons.h"
#include "zyl_toolsBox/fileContents.h"

using testsupport::ScratchFolder;

using zyl_toolsBox::fileContents;
using state = fileContents::state;

namespace {

namespace fs = std::filesystem;

// Turns a state into text so that a failed comparison prints a word. The switch has no default,
// which lets a compiler warn when a state is added and not named here.
const char* nameOf(state found) {
    switch (found) {
        case state::missing:
            return "missing";
        case state::notRegular:
            return "notRegular";
        case state::unreadable:
            return "unreadable";
        case state::read:
            return "read";
    }
    // Reached only by a value outside the states named above.
    return "?";
}

}  // namespace

// Each case puts something under the name record and reads it by path. Links are followed and the
// target's type decides: a link to a file gives that file's bytes, while a link to a FIFO or to
// /dev/zero, which never ends, gives notRegular and no bytes.
TEST(fileContents, readsOnlyARegularFileAndNeverWaits) {
    const struct {
        const char* name;
        std::function<void(const ScratchFolder&, const std::string& path)> make;
        state found;
        // A std::string, since one case holds a zero byte: built with its length of 5 it keeps a,
        // 0, CR, LF and 0xff, where a plain C string would end after the a.
        std::string bytes;
    } cases[] = {
        {"nothing", [](const ScratchFolder&, const std::string&) {}, state::missing, ""},
        {"empty file", [](const ScratchFolder& f, const std::string&) { f.write("record", ""); }, state::read, ""},
        {"file of bytes",
         [](const ScratchFolder& f, const std::string&) { f.write("record", std::string("a\0\r\n\xff", 5)); },
         state::read, std::string("a\0\r\n\xff", 5)},
        {"link to a file",
         [](const ScratchFolder& f, const std::string& path) {
             f.write("real", "x\n");
             // The target is relative, so it is resolved from the folder that holds the link and
             // not from the working directory.
             fs::create_symlink("real", path);
         },
         state::read, "x\n"},
        {"link to nothing", [](const ScratchFolder&, const std::string& path) { fs::create_symlink("gone", path); },
         state::missing, ""},
        {"name under a file",
         [](const ScratchFolder& f, const std::string& path) {
             // plain is an ordinary file, so the system refuses plain/record because a parent is
             // no folder, not because a name is absent; both must count as missing.
             f.write("plain", "");
             fs::create_symlink("plain/record", path);
         },
         state::missing, ""},
        {"loop of links", [](const ScratchFolder&, const std::string& path) { fs::create_symlink("record", path); },
         state::notRegular, ""},
        {"folder", [](const ScratchFolder&, const std::string& path) { fs::create_directory(path); }, state::notRegular,
         ""},
        {"FIFO without a writer",
         [](const ScratchFolder&, const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         state::notRegular, ""},
        {"link to a FIFO",
         [](const ScratchFolder& f, const std::string& path) {
             // A failed ASSERT leaves only this lambda, so the loop would still go on to the
             // reading.
             ASSERT_EQ(mkfifo(f.file("fifo").c_str(), 0600), 0);
             fs::create_symlink("fifo", path);
         },
         state::notRegular, ""},
        {"link to a device",
         [](const ScratchFolder&, const std::string& path) { fs::create_symlink("/dev/zero", path); },
         state::notRegular, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const std::string path = folder.file("record");
        c.make(folder, path);
        const fileContents found = zyl_toolsBox::readFileContents(path);
        EXPECT_STREQ(nameOf(found.found), nameOf(c.found));
        EXPECT_EQ(found.bytes, c.bytes);
        // The reason stays empty for missing and notRegular as well as for read.
        EXPECT_EQ(found.reason, "");
    }
}

TEST(fileContents, aFileThatMayNotBeReadIsUnreadable) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    ScratchFolder folder;
    folder.write("record", "secret\n");
    // Mode 0200 leaves the owner write permission only, so the file is there and is regular, yet
    // opening it for reading fails.
    ASSERT_EQ(chmod(folder.file("record").c_str(), 0200), 0);
    const fileContents found = zyl_toolsBox::readFileContents(folder.file("record"));
    EXPECT_STREQ(nameOf(found.found), nameOf(state::unreadable));
    EXPECT_EQ(found.bytes, "");
    EXPECT_EQ(found.reason, reasons::denied);
}

// The reason is what the system said at that reading, no part of what the file holds: two readings that
// the system refused for different reasons found the same file.
TEST(fileContents, equalOnlyInStateAndBytes) {
    const fileContents read{state::read, "a", ""};
    EXPECT_EQ(read, (fileContents{state::read, "a", ""}));
    EXPECT_NE(read, (fileContents{state::read, "b", ""}));
    // Both hold no bytes: an absent file and an empty one differ by state alone.
    EXPECT_NE((fileContents{state::missing, "", ""}), (fileContents{state::read, "", ""}));
    EXPECT_NE((fileContents{state::missing, "", ""}), (fileContents{state::unreadable, "", ""}));
    EXPECT_EQ((fileContents{state::unreadable, "", reasons::denied}),
              (fileContents{state::unreadable, "", reasons::tooManyOpen}));
}
