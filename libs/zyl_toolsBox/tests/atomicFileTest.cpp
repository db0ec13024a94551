// What both programs' writers promise is one table run against both (the fault suite's writer contract); here
// is what is Buildmark's writer's own: the words of its failures and its end on a signal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <stdexcept>

#include "expectError.h"
#include "systemReasons.h"
#include "ScratchFolder.h"
#include "zyl_toolsBox/atomicFile.h"

using testsupport::ScratchFolder;

using zyl_toolsBox::atomicFile;

namespace {

using names = std::vector<std::string>;

// Replaces the file that `name` points to with `contents`, as a save does.
void replace(const std::string& name, const std::string& contents) {
    atomicFile file(name, "Unable to write test file");
    file.write(contents);
    file.commit();
}

}  // namespace

TEST(atomicFile, failsWithItsOwnMessageAndTheSystemsReason) {
    struct Case {
        const char* name;
        std::function<void(const ScratchFolder& folder)> prepare;
        const char* target;
        std::string reason;
        names left;
    };
    const Case cases[] = {
        {"a missing folder", [](const ScratchFolder&) {}, "missing/data.txt", reasons::missing, {}},
        {"a folder in the file's place",
         [](const ScratchFolder& folder) { ASSERT_EQ(mkdir(folder.file("data.txt").c_str(), 0755), 0); },
         "data.txt",
         reasons::isAFolder,
         {"data.txt"}},
        {"a link loop",
         [](const ScratchFolder& folder) {
             ASSERT_EQ(symlink("b", folder.file("a").c_str()), 0);
             ASSERT_EQ(symlink("a", folder.file("b").c_str()), 0);
         },
         "a",
         reasons::linkLoop,
         {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        c.prepare(folder);
        expectError<std::runtime_error>([&] { replace(folder.file(c.target), "new"); },
                                        ("Unable to write test file: " + c.reason).c_str());
        EXPECT_EQ(folder.names(), c.left);
    }
}

TEST(atomicFile, anEndingSignalRemovesTheTemporaryAndEndsTheRun) {
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        ScratchFolder folder;
        folder.write("data.txt", "old");
        EXPECT_EXIT(
            {
                atomicFile file(folder.file("data.txt"), "Unable to write test file");
                file.write("new");
                raise(signal);
            },
            testing::KilledBySignal(signal), "");
        EXPECT_EQ(folder.read("data.txt"), "old");
        EXPECT_EQ(folder.names(), names{"data.txt"});
    }
}
