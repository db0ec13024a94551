// An open dialog holds its folder: a silent run on it waits for the dialog's run to end, and gives up after
// a bounded wait with one line on stderr and status -1, having changed nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "FolderContents.h"
#include "VernickProgram.h"
#include "VernickTexts.h"

using testsupport::ScratchFolder;

namespace {

using namespace std::chrono_literals;

// How long a run waits for the folder before it gives up.
constexpr auto patience = 60s;

class VernickLockTest : public testing::Test {
protected:
    void SetUp() override {
        folder.write(vernick.recordFile, vernick.initialRecord);
        folder.write(vernick.headerFile, vernick.initialHeader);
        RunSettings interactive;
        interactive.arguments = {"-r"};
        holder = std::make_unique<testsupport::ChildProcess>(vernick.launch(folder.path(), interactive));
        window = VernickProgram::openDialog();
        ASSERT_FALSE(window.empty()) << "no dialog: " << holder->err();
    }
    // Accepts the open dialog; expects its run to end as usual.
    void acceptDialog() {
        VernickProgram::accept(window);
        EXPECT_EQ(holder->wait().status, 0) << holder->err();
    }

    const Program& vernick = VernickProgram::instance();
    ScratchFolder folder;
    std::unique_ptr<testsupport::ChildProcess> holder;
    std::string window;
};

}  // namespace

TEST_F(VernickLockTest, ASilentRunGivesUpAfterABoundedWait) {
    const FolderContents before = contentsOf(folder.path());
    const auto start = std::chrono::steady_clock::now();
    testsupport::Launch launch = vernick.launch(folder.path());
    launch.timeLimit = patience * 2;
    const testsupport::Finished second = testsupport::runToEnd(launch);
    EXPECT_GE(std::chrono::steady_clock::now() - start, patience);
    EXPECT_EQ(second.status, 255);
    EXPECT_EQ(second.err, lockFailure + "another Vernick run holds this folder\n");
    EXPECT_EQ(contentsOf(folder.path()), before);

    acceptDialog();
    EXPECT_EQ(vernick.recordCounter(folder.read(vernick.recordFile)), vernick.initialCounter + 1);
    EXPECT_EQ(vernick.headerCounter(folder.read(vernick.headerFile)), vernick.initialCounter + 1);
}

TEST_F(VernickLockTest, ASilentRunGoesOnOnceTheDialogIsAccepted) {
    testsupport::ChildProcess second(vernick.launch(folder.path()));
    // Time to reach the lock; on a slower machine it comes later and simply finds the folder free.
    sleep(1);
    acceptDialog();
    EXPECT_EQ(second.wait().status, 0) << second.err();
    EXPECT_EQ(vernick.recordCounter(folder.read(vernick.recordFile)), vernick.initialCounter + 2);
    EXPECT_EQ(vernick.headerCounter(folder.read(vernick.headerFile)), vernick.initialCounter + 2);
}
