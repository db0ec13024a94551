// The two programs keep locks of their own on their records, and both keep one contract: each case below runs
// against both, with the words each program uses for a held record.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

#include "ChildProcess.h"
#include "ScratchFolder.h"
#include "zyl_toolsBox/folderLock.h"
#include "core/AtomicFile.h"
#include "core/FolderLock.h"
#include "zyl_toolsBox/atomicFile.h"

using testsupport::ScratchFolder;
using namespace std::chrono_literals;

namespace {

using held = std::shared_ptr<void>;

// One program's lock behind plain function pointers, so that the cases below need no knowledge of
// its classes.
struct Lock {
    const char* name;
    // The lock lasts as long as the returned pointer or a copy of it; a caller that drops the
    // result releases it at once.
    held (*take)(const std::string& fileName, std::chrono::milliseconds patience);
    // Replaces fileName as a run does under the lock, calling meanwhile after the new contents are ready; the
    // message of what failed, or empty, and the writer, which holds what it wrote until it goes.
    std::string (*write)(const std::string& fileName, const std::function<void()>& meanwhile, held& writer);
    const char* heldMessage;
    // Joined with the reason to give the whole message: Buildmark's reads "Unable to lock conf
    // file: another run replaced it meanwhile", while Vernick's empty prefix leaves the reason
    // alone.
    const char* refusedPrefix;  // before the reason of a lock that cannot hold
};

// The pointer to void still remembers how to destroy a RecordLock, so dropping the last copy runs
// the right destructor and lets the lock go.
template <class RecordLock>
held take(const std::string& fileName, std::chrono::milliseconds patience) {
    return std::make_shared<RecordLock>(fileName, patience);
}

// The order is the contract under test: lock, write, make ready, let the outside world interfere,
// confirm, commit. A throw from confirm skips the commit and its message becomes the result. The
// lock is local and ends with this call, whereas the file lives on through writer.
template <class RecordLock, class File>
std::string write(const std::string& fileName, const std::function<void()>& meanwhile, held& writer) {
    try {
        const RecordLock lock(fileName, std::chrono::milliseconds(0));
        auto file = std::make_shared<File>(fileName, "unable to write");
        // Handed out before the first write, so the caller owns the file object even when a later
        // step throws.
        writer = file;
        file->write("new\n");
        file->ready();
        meanwhile();
        lock.confirm(*file);
        file->commit();
        return "";
    } catch (const std::runtime_error& error) {
        return error.what();
    }
}

const Lock locks[] = {
    {"Buildmark", take<zyl_toolsBox::folderLock>, write<zyl_toolsBox::folderLock, zyl_toolsBox::atomicFile>,
     "Unable to lock conf file", "Unable to lock conf file: "},
    {"Vernick", take<core::semver::FolderLock>, write<core::semver::FolderLock, core::semver::AtomicFile>,
     "another run holds this folder", ""}};

// For writes that nobody interferes with.
void nothing() {}

// A reader's hold: the file and its folder open for reading only, each with every lock such a descriptor can
// take.
class readersHold {
public:
    // An exclusive flock is granted on a read-only descriptor too, but a record lock for writing
    // is not, which is why the fcntl lock below is a read lock.
    explicit readersHold(const std::string& file) : descriptor(open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
        // Keeps the slash: "/a/b/record" gives "/a/b/". The path must contain one, or the folder
        // name comes out empty and cannot be opened.
        const std::string folder = file.substr(0, file.rfind('/') + 1);
        folderDescriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        EXPECT_EQ(flock(descriptor, LOCK_EX | LOCK_NB), 0);
        EXPECT_EQ(flock(folderDescriptor, LOCK_EX | LOCK_NB), 0);
        // The word struct is needed because the function flock hides the type of the same name.
        // The braces zero the rest: start 0 and length 0 cover the file to its end however it
        // grows, and the process id must be 0 for this kind of lock.
        struct flock wholeFile {};
        wholeFile.l_type = F_RDLCK;
        wholeFile.l_whence = SEEK_SET;
        // This lock belongs to the open file and not to the process, so it also counts against
        // other descriptors within this test process, where an ordinary record lock would not.
        EXPECT_EQ(fcntl(descriptor, F_OFD_SETLK, &wholeFile), 0);
    }
    readersHold(const readersHold&) = delete;
    readersHold& operator=(const readersHold&) = delete;
    ~readersHold() {
        close(descriptor);
        close(folderDescriptor);
    }

private:
    int descriptor;
    int folderDescriptor = -1;
};

// What taking the lock throws; empty once it is taken, and then released.
std::string tryLock(const Lock& lock, const std::string& fileName, std::chrono::milliseconds patience) {
    try {
        // The result is dropped, so a lock that was free is free again before the next line.
        lock.take(fileName, patience);
        return "";
    } catch (const std::runtime_error& error) {
        return error.what();
    }
}

// One rule of the contract, run with an empty folder of its own.
struct Case {
    const char* name;
    std::function<void(const ScratchFolder& folder, const Lock& lock)> run;
};

const Case cases[] = {
    {"a second holder gives up after its patience, not before, and leaves no file",
     [](const ScratchFolder& folder, const Lock& lock) {
         folder.write("record", "old\n");
         const held first = lock.take(folder.file("record"), 0ms);
         // The clock starts once the first lock is held, so it measures the second holder's wait
         // alone. Only the lower bound is checked; a slow machine may take longer.
         const auto start = std::chrono::steady_clock::now();
         EXPECT_EQ(tryLock(lock, folder.file("record"), 100ms), lock.heldMessage);
         EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
         EXPECT_EQ(folder.names(), std::vector<std::string>{"record"});
     }},
    {"a second holder waits for a first that lets go within its patience",
     [](const ScratchFolder& folder, const Lock& lock) {
         folder.write("record", "old\n");
         std::promise<void> taken;
         // The hold is local to the thread and ends with it, about 200 ms after the promise is
         // kept. Waiting for the promise makes sure that the thread has the lock before the main
         // thread asks for it.
         std::thread first([&] {
             const held hold = lock.take(folder.file("record"), 0ms);
             taken.set_value();
             std::this_thread::sleep_for(200ms);
         });
         taken.get_future().wait();
         EXPECT_EQ(tryLock(lock, folder.file("record"), 60s), "");
         first.join();
     }},
    {"is not kept by a process its holder started",
     [](const ScratchFolder& folder, const Lock& lock) {
         folder.write("record", "old\n");
         held first = lock.take(folder.file("record"), 0ms);
         // Started while the lock is held and still asleep after the reset: a lock descriptor
         // inherited by the child would keep the record locked.
         const testsupport::ChildProcess child({{"sleep", "60"}});
         first.reset();
         EXPECT_EQ(tryLock(lock, folder.file("record"), 0ms), "");
     }},
    {"is free again once released",
     [](const ScratchFolder& folder, const Lock& lock) {
         folder.write("record", "old\n");
         lock.take(folder.file("record"), 0ms);
         EXPECT_EQ(tryLock(lock, folder.file("record"), 0ms), "");
         EXPECT_EQ(folder.names(), std::vector<std::string>{"record"});
     }},
    {"locks the file a link points to",
     [](const ScratchFolder& folder, const Lock& lock) {
         ASSERT_EQ(mkdir(folder.file("shared").c_str(), 0755), 0);
         ASSERT_EQ(mkdir(folder.file("project").c_str(), 0755), 0);
         folder.write("shared/record", "old\n");
         folder.write("project/other", "old\n");
         // The target is resolved from the folder of the link, so project/record leads to
         // shared/record.
         ASSERT_EQ(symlink("../shared/record", folder.file("project/record").c_str()), 0);
         const held first = lock.take(folder.file("shared/record"), 0ms);
         EXPECT_EQ(tryLock(lock, folder.file("project/record"), 0ms), lock.heldMessage);
         EXPECT_EQ(tryLock(lock, folder.file("project/other"), 0ms), "") << "another file of the folder is free";
         EXPECT_EQ(folder.names("project"), (std::vector<std::string>{"other", "record"}));
         EXPECT_EQ(folder.names("shared"), std::vector<std::string>{"record"});
     }},
    {"a reader's locks on the file and its folder hold no run up",
     [](const ScratchFolder& folder, const Lock& lock) {
         folder.write("record", "old\n");
         // Lives to the end of the case, so both the attempt to lock and the whole write run
         // against its locks.
         const readersHold reader(folder.file("record"));
         EXPECT_EQ(tryLock(lock, folder.file("record"), 0ms), "");
         held writer;
         EXPECT_EQ(lock.write(folder.file("record"), nothing, writer), "");
         EXPECT_EQ(folder.read("record"), "new\n");
     }},
    {"the new file stays locked until its writer ends, for runs waiting for the old one",
     [](const ScratchFolder& folder, const Lock& lock) {
         folder.write("record", "old\n");
         held writer;
         ASSERT_EQ(lock.write(folder.file("record"), nothing, writer), "");
         // The lock taken inside write ended when write returned, so what holds the record now is
         // the writer.
         EXPECT_EQ(tryLock(lock, folder.file("record"), 0ms), lock.heldMessage);
         writer.reset();
         EXPECT_EQ(tryLock(lock, folder.file("record"), 0ms), "");
     }},
    {"a folder moved away meanwhile fails the write and keeps both folders as they were",
     [](const ScratchFolder& folder, const Lock& lock) {
         ASSERT_EQ(mkdir(folder.file("d").c_str(), 0755), 0);
         folder.write("d/record", "old\n");
         held writer;
         const std::string failure = lock.write(
             folder.file("d/record"),
             [&] {
                 // The path and the text are the same afterwards, and only the identity of the
                 // folder and file differs, so comparing names or contents would not notice the
                 // swap.
                 std::filesystem::rename(folder.file("d"), folder.file("d.old"));
                 // A failed assertion here leaves only this inner function; the write goes on to
                 // its confirm.
                 ASSERT_EQ(mkdir(folder.file("d").c_str(), 0755), 0);
                 folder.write("d/record", "old\n");
                 // Another run in the new folder is not held up by the one in the old.
                 EXPECT_EQ(tryLock(lock, folder.file("d/record"), 0ms), "");
             },
             writer);
         // The writer must go before the folders are listed, since it holds what it wrote until
         // then.
         writer.reset();
         EXPECT_EQ(failure, std::string(lock.refusedPrefix) + "its folder was moved or replaced meanwhile");
         EXPECT_EQ(folder.names("d.old"), std::vector<std::string>{"record"}) << "no temporary left";
         EXPECT_EQ(folder.read("d.old/record"), "old\n");
         EXPECT_EQ(folder.read("d/record"), "old\n");
     }},
    {"a file replaced meanwhile by one who did not lock it fails the write",
     [](const ScratchFolder& folder, const Lock& lock) {
         folder.write("record", "old\n");
         held writer;
         const std::string failure = lock.write(
             folder.file("record"),
             [&] {
                 folder.write("other", "theirs\n");
                 // The rename puts another file under the record's name and takes the name "other"
                 // away, which is why the listing below expects the record alone.
                 std::filesystem::rename(folder.file("other"), folder.file("record"));
             },
             writer);
         writer.reset();
         EXPECT_EQ(failure, std::string(lock.refusedPrefix) + "another run replaced it meanwhile");
         EXPECT_EQ(folder.read("record"), "theirs\n");
         EXPECT_EQ(folder.names(), std::vector<std::string>{"record"});
     }},
    {"a missing file is created by the first writer only",
     [](const ScratchFolder& folder, const Lock& lock) {
         held writer;
         // No record exists when the lock is taken; the other one appears only after the new
         // contents are ready, and it must survive.
         const std::string failure = lock.write(
             folder.file("record"), [&] { folder.write("record", "theirs\n"); }, writer);
         writer.reset();
         EXPECT_EQ(failure, std::string(lock.refusedPrefix) + "another run created it meanwhile");
         EXPECT_EQ(folder.read("record"), "theirs\n");
         EXPECT_EQ(folder.names(), std::vector<std::string>{"record"});
     }},
    {"locks nothing where there is no folder",
     [](const ScratchFolder& folder, const Lock& lock) {
         // Taking the lock succeeds but holds nothing, so the second attempt succeeds while the
         // first result is still alive. Neither creates the folder.
         const held first = lock.take(folder.file("missing/record"), 0ms);
         EXPECT_EQ(tryLock(lock, folder.file("missing/record"), 0ms), "");
         EXPECT_EQ(tryLock(lock, folder.file("record"), 0ms), "") << "the parent stays free";
         EXPECT_TRUE(folder.names().empty());
     }},
};

class LockContractTest : public testing::TestWithParam<Lock> {};

}  // namespace

// All cases share one test per lock, so the trace names the one that failed. A fatal assertion
// returns from its own case only, and the following cases still run, each in a new folder.
TEST_P(LockContractTest, KeepsEveryCase) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        c.run(folder, GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P(BothLocks, LockContractTest, testing::ValuesIn(locks),
                         [](const testing::TestParamInfo<Lock>& info) { return std::string(info.param.name); });
