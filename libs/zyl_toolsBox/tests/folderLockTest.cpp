// What both programs' locks promise is one table run against both (the fault suite's lock contract); here is
// what is Buildmark's own: its lock is the record's, which another run may hold through a descriptor of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>

#include "zyl_toolsBox/folderLock.h"
#include "expectError.h"
#include "ScratchFolder.h"

using testsupport::ScratchFolder;
using zyl_toolsBox::folderLock;

namespace {

using namespace std::chrono_literals;

// Another run's hold on a file's lock, taken through a descriptor of its own.
class otherRun {
public:
    explicit otherRun(const std::string& file) : descriptor(open(file.c_str(), O_WRONLY | O_CLOEXEC)) {
        struct flock wholeFile {};
        wholeFile.l_type = F_WRLCK;
        wholeFile.l_whence = SEEK_SET;
        EXPECT_EQ(fcntl(descriptor, F_OFD_SETLK, &wholeFile), 0);
    }
    ~otherRun() { close(descriptor); }

private:
    int descriptor;
};

void expectBusy(const std::string& confFileName) {
    expectError<std::runtime_error>([&] { folderLock lock(confFileName, 30ms); }, "Unable to lock conf file");
}

}  // namespace

TEST(folderLock, failsWhileAnotherRunHoldsTheFile) {
    ScratchFolder folder;
    folder.write("appVersion.conf", "");
    {
        otherRun holder(folder.file("appVersion.conf"));
        expectBusy(folder.file("appVersion.conf"));
    }
    folderLock lock(folder.file("appVersion.conf"), 0ms);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"appVersion.conf"});
}
