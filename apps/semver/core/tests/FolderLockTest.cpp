// The lock that makes runs on one version file follow one another: it locks the folder the file finally is in,
// excludes a second holder for a bounded wait, passes on once released, leaves no file behind and is not kept
// by a process that a holder starts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "ChildProcess.h"
#include "Outcome.h"
#include "ScratchFolder.h"
#include "core/FolderLock.h"

using core::semver::FolderLock;
using testsupport::ScratchFolder;
using namespace std::chrono_literals;

namespace {

// Whichever program holds it, the message names none.
const std::string heldMessage = "another run holds this folder";

// The message that taking the lock for fileName with patience throws; empty once it is taken. On a thread of
// its own, as another run would: a Windows mutex lets its owning thread take it again.
std::string tryLock(const std::string& fileName, std::chrono::milliseconds patience) {
    std::string message;
    std::thread([&] { message = messageOf([&] { FolderLock lock(fileName, patience); }); }).join();
    return message;
}

}  // namespace

TEST(FolderLock, ASecondHolderGivesUpAfterItsPatience) {
    ScratchFolder folder;
    folder.write("version.xml", "");
    FolderLock first(folder.file("version.xml"), 0ms);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(tryLock(folder.file("version.xml"), 100ms), heldMessage);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"version.xml"}) << "no lock file";
}

TEST(FolderLock, IsFreeAgainOnceReleased) {
    ScratchFolder folder;
    { FolderLock first(folder.file("version.xml"), 0ms); }
    EXPECT_EQ(tryLock(folder.file("version.xml"), 0ms), "");
}

// The holder takes and releases the lock on one thread, as a run does.
TEST(FolderLock, WaitsForAHolderThatLetsGo) {
    ScratchFolder folder;
    folder.write("version.xml", "");
    std::promise<void> taken;
    std::thread holder([&] {
        FolderLock first(folder.file("version.xml"), 0ms);
        taken.set_value();
        std::this_thread::sleep_for(200ms);
    });
    taken.get_future().wait();
    EXPECT_EQ(messageOf([&] { FolderLock lock(folder.file("version.xml"), 60s); }), "");
    holder.join();
}

TEST(FolderLock, LocksNothingWhereThereIsNoFolder) {
    ScratchFolder folder;
    EXPECT_EQ(tryLock(folder.file("missing/version.xml"), 0ms), "");
}

#ifndef _WIN32
// Windows gives a started process no handle that was not made inheritable, which the lock's is not.
TEST(FolderLock, IsNotKeptByAProcessTheHolderStarted) {
    ScratchFolder folder;
    folder.write("version.xml", "");
    auto first = std::make_unique<FolderLock>(folder.file("version.xml"), 0ms);
    const testsupport::ChildProcess child({{"sleep", "60"}});
    first.reset();
    EXPECT_EQ(tryLock(folder.file("version.xml"), 0ms), "");
}

TEST(FolderLock, LocksTheFileALinkPointsTo) {
    ScratchFolder folder;
    ASSERT_EQ(mkdir(folder.file("shared").c_str(), 0755), 0);
    folder.write("shared/version.xml", "");
    ASSERT_EQ(mkdir(folder.file("project").c_str(), 0755), 0);
    ASSERT_EQ(symlink("../shared/version.xml", folder.file("project/version.xml").c_str()), 0);
    FolderLock first(folder.file("shared/version.xml"), 0ms);
    EXPECT_EQ(tryLock(folder.file("project/version.xml"), 0ms), heldMessage);
    EXPECT_EQ(folder.names("project"), std::vector<std::string>{"version.xml"});
}
#endif
