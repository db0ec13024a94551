#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "confLock.h"
#include "expectError.h"
#include "ScratchFolder.h"

using testsupport::ScratchFolder;

namespace {

using namespace std::chrono_literals;

// Another run's hold on a folder's lock, taken through a descriptor of its own.
class otherRun {
public:
    explicit otherRun(const std::string& folder)
        : descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        EXPECT_EQ(flock(descriptor, LOCK_EX | LOCK_NB), 0);
    }
    ~otherRun() { close(descriptor); }

private:
    int descriptor;
};

void expectBusy(const std::string& confFileName) {
    expectError<std::runtime_error>([&] { confLock lock(confFileName, 30ms); }, "Unable to lock conf file");
}

}  // namespace

TEST(confLock, failsWhileAnotherRunHoldsTheFolder) {
    ScratchFolder folder;
    {
        otherRun holder(folder.path());
        expectBusy(folder.file("appVersion.conf"));
    }
    confLock lock(folder.file("appVersion.conf"), 0ms);
    EXPECT_TRUE(folder.names().empty());
}

TEST(confLock, excludesTheNextRunUntilReleased) {
    ScratchFolder folder;
    {
        confLock first(folder.file("appVersion.conf"));
        expectBusy(folder.file("appVersion.conf"));
    }
    confLock second(folder.file("appVersion.conf"), 0ms);
}

TEST(confLock, locksTheFolderOfALinksTarget) {
    ScratchFolder folder;
    ASSERT_EQ(mkdir(folder.file("real").c_str(), 0755), 0);
    ASSERT_EQ(symlink("real/appVersion.conf", folder.file("appVersion.conf").c_str()), 0);
    otherRun holder(folder.file("real"));
    expectBusy(folder.file("appVersion.conf"));
}

TEST(confLock, leavesAMissingFolderUnlocked) {
    ScratchFolder folder;
    confLock lock(folder.file("missing/appVersion.conf"), 0ms);
    EXPECT_TRUE(folder.names().empty());
}
