// The lock that makes runs on one folder follow one another: it excludes a second holder for a bounded
// wait, passes on once released, leaves no file behind and is not kept by a process that a holder starts.
#include <gtest/gtest.h>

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

const std::string heldMessage = "another Vernick run holds this folder";

// The message that taking the lock on folder with patience throws; empty once it is taken. On a thread of its
// own, as another run would: a Windows mutex lets its owning thread take it again.
std::string tryLock(const std::string& folder, std::chrono::milliseconds patience) {
    std::string message;
    std::thread([&] { message = messageOf([&] { FolderLock lock(folder, patience); }); }).join();
    return message;
}

}  // namespace

TEST(FolderLock, ASecondHolderGivesUpAfterItsPatience) {
    ScratchFolder folder;
    FolderLock first(folder.path(), 0ms);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(tryLock(folder.path(), 100ms), heldMessage);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
    EXPECT_TRUE(folder.names().empty()) << "no lock file";
}

TEST(FolderLock, IsFreeAgainOnceReleased) {
    ScratchFolder folder;
    { FolderLock first(folder.path(), 0ms); }
    EXPECT_EQ(tryLock(folder.path(), 0ms), "");
}

// The holder takes and releases the lock on one thread, as a run does.
TEST(FolderLock, WaitsForAHolderThatLetsGo) {
    ScratchFolder folder;
    std::promise<void> taken;
    std::thread holder([&] {
        FolderLock first(folder.path(), 0ms);
        taken.set_value();
        std::this_thread::sleep_for(200ms);
    });
    taken.get_future().wait();
    EXPECT_EQ(messageOf([&] { FolderLock lock(folder.path(), 60s); }), "");
    holder.join();
}

TEST(FolderLock, LocksNothingWhereThereIsNoFolder) {
    ScratchFolder folder;
    EXPECT_EQ(tryLock(folder.file("missing"), 0ms), "");
}

#ifndef _WIN32
// Windows gives a started process no handle that was not made inheritable, which the lock's is not.
TEST(FolderLock, IsNotKeptByAProcessTheHolderStarted) {
    ScratchFolder folder;
    auto first = std::make_unique<FolderLock>(folder.path(), 0ms);
    const testsupport::ChildProcess child({{"sleep", "60"}});
    first.reset();
    EXPECT_EQ(tryLock(folder.path(), 0ms), "");
}
#endif
