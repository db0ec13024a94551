// The Windows lock: one named mutex for a folder, however the folder is named, held by the thread
// that took it and given up when its holder ends.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "zyl_toolsBox/folderLock.h"
#include "expectError.h"
#include "ScratchFolder.h"

using testsupport::ScratchFolder;
using zyl_toolsBox::folderLock;

namespace {

using namespace std::chrono_literals;

// Another run's hold on the lock, on a thread of its own: a thread that holds a mutex may take it again.
class otherRun {
public:
    // `leave` false: the holder ends without releasing, as a run that is killed.
    explicit otherRun(const std::string& confFileName, bool leave = true)
        : holder([this, confFileName, leave] {
              std::unique_ptr<folderLock> lock = std::make_unique<folderLock>(confFileName, 0ms);
              std::unique_lock<std::mutex> guard(state);
              held = true;
              changed.notify_all();
              changed.wait(guard, [this] { return done; });
              if (!leave) lock.release();
          }) {
        std::unique_lock<std::mutex> guard(state);
        changed.wait(guard, [this] { return held; });
    }
    ~otherRun() {
        {
            std::lock_guard<std::mutex> guard(state);
            done = true;
        }
        changed.notify_all();
        holder.join();
    }

private:
    std::mutex state;
    std::condition_variable changed;
    bool held = false;
    bool done = false;
    std::thread holder;
};

void expectBusy(const std::string& confFileName) {
    SCOPED_TRACE(confFileName);
    expectError<std::runtime_error>([&] { folderLock lock(confFileName, 30ms); }, "Unable to lock conf file");
}

std::string upperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

TEST(folderLockWin32, everyNameOfTheFolderMeetsTheSameLock) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder.file("sub"));
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    {
        otherRun holder(folder.file("appVersion.conf"));
        expectBusy(upperCase(folder.file("appVersion.conf")));
        expectBusy(folder.path() + "\\sub\\..\\appVersion.conf");
        ASSERT_TRUE(SetCurrentDirectoryA(folder.path().c_str()));
        expectBusy("appVersion.conf");
        expectBusy("sub/../appVersion.conf");
        SetCurrentDirectoryW(previous);
        // Another folder has a lock of its own.
        folderLock other(folder.file("sub/appVersion.conf"), 0ms);
    }
    folderLock lock(folder.file("appVersion.conf"), 0ms);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"sub"});
}

TEST(folderLockWin32, aRunThatEndsWithoutReleasingFreesTheFolder) {
    ScratchFolder folder;
    { otherRun killed(folder.file("appVersion.conf"), false); }
    folderLock lock(folder.file("appVersion.conf"), 0ms);
}

TEST(folderLockWin32, waitsForTheHolderWithinItsPatience) {
    ScratchFolder folder;
    auto holder = std::make_unique<otherRun>(folder.file("appVersion.conf"));
    std::thread release([&holder] {
        std::this_thread::sleep_for(100ms);
        holder.reset();
    });
    folderLock lock(folder.file("appVersion.conf"), 10s);
    release.join();
}

TEST(folderLockWin32, leavesAMissingFolderUnlocked) {
    ScratchFolder folder;
    otherRun holder(folder.file("missing/appVersion.conf"));
    folderLock lock(folder.file("missing/appVersion.conf"), 0ms);
    EXPECT_TRUE(folder.names().empty());
}
