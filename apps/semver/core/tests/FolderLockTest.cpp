// The lock that makes runs on one folder follow one another: it excludes a second holder for a bounded
// wait, passes on once released, leaves no file behind and is not kept by a process that a holder starts.
#include <gtest/gtest.h>

#include <chrono>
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

// The message that taking the lock on folder with patience throws; empty once it is taken.
std::string tryLock(const std::string& folder, std::chrono::milliseconds patience) {
    return messageOf([&] { FolderLock lock(folder, patience); });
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

TEST(FolderLock, WaitsForAHolderThatLetsGo) {
    ScratchFolder folder;
    auto first = std::make_unique<FolderLock>(folder.path(), 0ms);
    std::thread release([&first] {
        std::this_thread::sleep_for(200ms);
        first.reset();
    });
    EXPECT_EQ(tryLock(folder.path(), 60s), "");
    release.join();
}

TEST(FolderLock, LocksNothingWhereThereIsNoFolder) {
    ScratchFolder folder;
    EXPECT_EQ(tryLock(folder.file("missing"), 0ms), "");
}

TEST(FolderLock, IsNotKeptByAProcessTheHolderStarted) {
    ScratchFolder folder;
    auto first = std::make_unique<FolderLock>(folder.path(), 0ms);
    const testsupport::ChildProcess child({{"sleep", "60"}});
    first.reset();
    EXPECT_EQ(tryLock(folder.path(), 0ms), "");
}
