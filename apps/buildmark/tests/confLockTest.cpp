/*
 * Shows that a confLock shuts out other holders of the same configuration file and lets go when it
 * leaves its scope. The competing hold is either a second confLock or a raw descriptor lock, and
 * an attempt limited to 30 ms must end in an error while it lasts. Locks taken afterwards with a
 * limit of 0 ms prove that the hold is gone.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "confLock.h"
#include "expectError.h"
#include "ScratchFolder.h"

using testsupport::ScratchFolder;

namespace {

using namespace std::chrono_literals;

// Another run's hold on a file's lock, taken through a descriptor of its own.
class otherRun {
public:
    explicit otherRun(const std::string& file) : descriptor(open(file.c_str(), O_WRONLY | O_CLOEXEC)) {
        // The zeros from the braces count: l_start and l_len of 0 cover the file to its end
        // whatever its size, and F_OFD_SETLK requires an l_pid of 0.
        struct flock wholeFile {};
        wholeFile.l_type = F_WRLCK;
        wholeFile.l_whence = SEEK_SET;
        // The open file description owns this lock, not the process, so it conflicts with a lock
        // taken elsewhere in the same test process.
        EXPECT_EQ(fcntl(descriptor, F_OFD_SETLK, &wholeFile), 0);
    }
    ~otherRun() { close(descriptor); }

private:
    int descriptor;
};

void expectBusy(const std::string& confFileName) {
    expectError<std::runtime_error>([&] { confLock lock(confFileName, 30ms); }, "Unable to lock conf file");
}

}  // namespace

TEST(confLock, failsWhileAnotherRunHoldsTheFile) {
    ScratchFolder folder;
    folder.write("appVersion.conf", "");
    {
        otherRun holder(folder.file("appVersion.conf"));
        expectBusy(folder.file("appVersion.conf"));
    }
    confLock lock(folder.file("appVersion.conf"), 0ms);
    // Locking leaves no extra file beside the configuration.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"appVersion.conf"});
}

TEST(confLock, excludesTheNextRunUntilReleased) {
    ScratchFolder folder;
    folder.write("appVersion.conf", "");
    {
        confLock first(folder.file("appVersion.conf"));
        expectBusy(folder.file("appVersion.conf"));
    }
    confLock second(folder.file("appVersion.conf"), 0ms);
}

TEST(confLock, locksALinksTarget) {
    ScratchFolder folder;
    ASSERT_EQ(mkdir(folder.file("real").c_str(), 0755), 0);
    folder.write("real/appVersion.conf", "");
    ASSERT_EQ(symlink("real/appVersion.conf", folder.file("appVersion.conf").c_str()), 0);
    // Held on the target and tried through the link, so the test passes only if both paths lead to
    // one lock.
    otherRun holder(folder.file("real/appVersion.conf"));
    expectBusy(folder.file("appVersion.conf"));
}

TEST(confLock, leavesAMissingFolderUnlocked) {
    ScratchFolder folder;
    confLock lock(folder.file("missing/appVersion.conf"), 0ms);
    EXPECT_TRUE(folder.names().empty());
}
