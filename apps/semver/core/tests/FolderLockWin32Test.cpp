// The lock that makes runs on one version file follow one another, as Windows keeps it: it locks the folder the
// file finally is in, excludes a second holder for a bounded wait and passes on once released. On POSIX the lock
// contract that both programs' locks keep is one table in the fault suite.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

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

TEST(FolderLockWin32, ASecondHolderGivesUpAfterItsPatience) {
    ScratchFolder folder;
    folder.write("version.xml", "");
    FolderLock first(folder.file("version.xml"), 0ms);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(tryLock(folder.file("version.xml"), 100ms), heldMessage);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"version.xml"}) << "no lock file";
}

TEST(FolderLockWin32, IsFreeAgainOnceReleased) {
    ScratchFolder folder;
    { FolderLock first(folder.file("version.xml"), 0ms); }
    EXPECT_EQ(tryLock(folder.file("version.xml"), 0ms), "");
}

// The holder takes and releases the lock on one thread, as a run does.
TEST(FolderLockWin32, WaitsForAHolderThatLetsGo) {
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

TEST(FolderLockWin32, LocksNothingWhereThereIsNoFolder) {
    ScratchFolder folder;
    EXPECT_EQ(tryLock(folder.file("missing/version.xml"), 0ms), "");
}
