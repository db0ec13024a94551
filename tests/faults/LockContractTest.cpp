// The two programs keep folder locks of their own, and both keep one contract: each case below runs
// against both, with the words each program uses for a held folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

#include "ScratchFolder.h"
#include "confLock.h"
#include "core/FolderLock.h"

using testsupport::ScratchFolder;
using namespace std::chrono_literals;

namespace {

using held = std::shared_ptr<void>;

struct Lock {
    const char* name;
    held (*take)(const std::string& fileName, std::chrono::milliseconds patience);
    const char* heldMessage;
};

template <class FolderLock>
held take(const std::string& fileName, std::chrono::milliseconds patience) {
    return std::make_shared<FolderLock>(fileName, patience);
}

const Lock locks[] = {{"Buildmark", take<confLock>, "Unable to lock conf file"},
                      {"Vernick", take<core::semver::FolderLock>, "another run holds this folder"}};

// What taking the lock throws; empty once it is taken, and then released.
std::string tryLock(const Lock& lock, const std::string& fileName, std::chrono::milliseconds patience) {
    try {
        lock.take(fileName, patience);
        return "";
    } catch (const std::runtime_error& error) {
        return error.what();
    }
}

struct Case {
    const char* name;
    std::function<void(const ScratchFolder& folder, const Lock& lock)> run;
};

const Case cases[] = {
    {"a second holder gives up after a short patience and leaves no file",
     [](const ScratchFolder& folder, const Lock& lock) {
         const held first = lock.take(folder.file("record"), 0ms);
         EXPECT_EQ(tryLock(lock, folder.file("record"), 50ms), lock.heldMessage);
         EXPECT_TRUE(folder.names().empty());
     }},
    {"is free again once released",
     [](const ScratchFolder& folder, const Lock& lock) {
         lock.take(folder.file("record"), 0ms);
         EXPECT_EQ(tryLock(lock, folder.file("record"), 0ms), "");
         EXPECT_TRUE(folder.names().empty());
     }},
    {"locks the folder of a link's target",
     [](const ScratchFolder& folder, const Lock& lock) {
         ASSERT_EQ(mkdir(folder.file("shared").c_str(), 0755), 0);
         ASSERT_EQ(mkdir(folder.file("project").c_str(), 0755), 0);
         ASSERT_EQ(symlink("../shared/record", folder.file("project/record").c_str()), 0);
         const held first = lock.take(folder.file("shared/record"), 0ms);
         EXPECT_EQ(tryLock(lock, folder.file("project/record"), 0ms), lock.heldMessage);
         EXPECT_EQ(tryLock(lock, folder.file("project/other"), 0ms), "") << "the link's own folder is free";
         EXPECT_EQ(folder.names("project"), std::vector<std::string>{"record"});
         EXPECT_TRUE(folder.names("shared").empty());
     }},
    {"locks nothing where there is no folder",
     [](const ScratchFolder& folder, const Lock& lock) {
         const held first = lock.take(folder.file("missing/record"), 0ms);
         EXPECT_EQ(tryLock(lock, folder.file("missing/record"), 0ms), "");
         EXPECT_EQ(tryLock(lock, folder.file("record"), 0ms), "") << "the parent stays free";
         EXPECT_TRUE(folder.names().empty());
     }},
};

class LockContractTest : public testing::TestWithParam<Lock> {};

}  // namespace

TEST_P(LockContractTest, KeepsEveryCase) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        c.run(folder, GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P(BothLocks, LockContractTest, testing::ValuesIn(locks),
                         [](const testing::TestParamInfo<Lock>& info) { return std::string(info.param.name); });
