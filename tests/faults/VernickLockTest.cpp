// A run holds the folder its version.xml is in from the load to the last write; an open dialog holds it for as
// long as it is open. Another run on that folder waits for it, and gives up after its patience with one line on
// stderr and status -1, having changed nothing. The bounded wait is shown with a short patience; the one case that
// waits the program's own 60 s carries the CTest label "slow", so that `ctest -LE slow` can leave it out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "FolderContents.h"
#include "VernickProgram.h"
#include "launcher/VernickRun.h"
#include "VernickTexts.h"

using testsupport::contentsOf;
using testsupport::FolderContents;
using testsupport::ScratchFolder;

namespace {

using namespace std::chrono_literals;

// How long a run of the program waits for the folder before it gives up.
constexpr auto patience = 60s;
// The line of a run that gave up.
const std::string heldLine = lockFailure + "another run holds this folder\n";

// Holds folder with the open dialog of an interactive run while whileHeld runs, then accepts the dialog and
// expects that run to end as usual.
void withOpenDialog(const ScratchFolder& folder, const std::function<void()>& whileHeld) {
    RunSettings interactive;
    interactive.arguments = {"-r"};
    testsupport::ChildProcess holder(VernickProgram::instance().launch(folder.path(), interactive));
    const std::string window = VernickProgram::openDialog();
    ASSERT_FALSE(window.empty()) << "no dialog: " << holder.err();
    whileHeld();
    VernickProgram::accept(window);
    EXPECT_EQ(holder.wait().status, 0) << holder.err();
}

class VernickLockTest : public testing::Test {
protected:
    void SetUp() override { vernick.writeInitialFiles(folder); }

    const Program& vernick = VernickProgram::instance();
    ScratchFolder folder;
};

// Who holds the folder while a silent run with a short patience starts there.
struct Holder {
    const char* name;
    void (*hold)(const ScratchFolder& folder, const std::function<void()>& whileHeld);
};

void PrintTo(const Holder& holder, std::ostream* out) { *out << holder.name; }

const Holder holders[] = {{"AnOpenDialog", withOpenDialog}};

class VernickLockHolderTest : public VernickLockTest, public testing::WithParamInterface<Holder> {};

}  // namespace

TEST_P(VernickLockHolderTest, ASilentRunGivesUpAfterItsPatience) {
    GetParam().hold(folder, [this] {
        const FolderContents before = contentsOf(folder.path());
        CommandLine switches;
        switches.silentSwitch = true;
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        std::string err;
        bool started = true;
        {
            testing::internal::CaptureStderr();
            VernickRun run(switches, 200ms);
            started = run.start();
            err = testing::internal::GetCapturedStderr();
        }
        std::filesystem::current_path(previous);
        EXPECT_FALSE(started);
        EXPECT_EQ(err, heldLine);
        EXPECT_EQ(contentsOf(folder.path()), before);
    });
}

TEST_F(VernickLockTest, ASilentRunGivesUpAfterTheFullPatience) {
    withOpenDialog(folder, [this] {
        const FolderContents before = contentsOf(folder.path());
        const auto start = std::chrono::steady_clock::now();
        testsupport::Launch launch = vernick.launch(folder.path());
        launch.timeLimit = patience * 2;
        const testsupport::Finished second = testsupport::runToEnd(launch);
        EXPECT_GE(std::chrono::steady_clock::now() - start, patience);
        EXPECT_EQ(second.status, 255);
        EXPECT_EQ(second.err, heldLine);
        EXPECT_EQ(contentsOf(folder.path()), before);
    });
    EXPECT_EQ(vernick.recordCounter(folder.read(vernick.recordFile)), vernick.initialCounter + 1);
    EXPECT_EQ(vernick.headerCounter(folder.read(vernick.headerFile)), vernick.initialCounter + 1);
}

TEST_F(VernickLockTest, ASilentRunGoesOnOnceTheDialogIsAccepted) {
    std::unique_ptr<testsupport::ChildProcess> second;
    withOpenDialog(folder, [&] {
        second = std::make_unique<testsupport::ChildProcess>(vernick.launch(folder.path()));
        // Time to reach the lock; on a slower machine it comes later and simply finds the folder free.
        sleep(1);
    });
    ASSERT_TRUE(second);
    EXPECT_EQ(second->wait().status, 0) << second->err();
    EXPECT_EQ(vernick.recordCounter(folder.read(vernick.recordFile)), vernick.initialCounter + 2);
    EXPECT_EQ(vernick.headerCounter(folder.read(vernick.headerFile)), vernick.initialCounter + 2);
}

INSTANTIATE_TEST_SUITE_P(Holders, VernickLockHolderTest, testing::ValuesIn(holders),
                         [](const testing::TestParamInfo<Holder>& info) { return std::string(info.param.name); });
