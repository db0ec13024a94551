#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "expectError.h"
#include "fileStatus.h"
#include "systemReasons.h"
#include "ScratchFolder.h"
#include "zyl_toolsBox/atomicFile.h"

using testsupport::ScratchFolder;

using zyl_toolsBox::atomicFile;

namespace {

using names = std::vector<std::string>;

// Replaces the file that `name` points to with `contents`, as a save does.
void replace(const std::string& name, const std::string& contents) {
    atomicFile file(name, "Unable to write test file");
    file.write(contents);
    file.commit();
}

// Everything that can be read from `path` until its end, for a reader at the other end of a FIFO.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

bool isFifo(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// Runs `step` and checks that it fails with the file's own message and the system's reason.
template <typename Step>
void expectFailure(Step step, const std::string& reason) {
    expectError<std::runtime_error>(step, ("Unable to write test file: " + reason).c_str());
}

}  // namespace

TEST(atomicFile, replacesTheContentsAndLeavesNoTemporary) {
    ScratchFolder folder;
    folder.write("data.txt", "old contents that are longer\n");
    replace(folder.file("data.txt"), "new\n");
    EXPECT_EQ(folder.read("data.txt"), "new\n");
    EXPECT_EQ(folder.names(), names{"data.txt"});
}

TEST(atomicFile, keepsThePermissionsOfAnExistingFile) {
    ScratchFolder folder;
    folder.write("data.txt", "old");
    ASSERT_EQ(chmod(folder.file("data.txt").c_str(), 0604), 0);
    replace(folder.file("data.txt"), "new");
    EXPECT_EQ(permissions(folder.file("data.txt")), 0604u);
}

TEST(atomicFile, givesTheFileBackToItsOwnerWhenRootWritesIt) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give files to others";
    ScratchFolder folder;
    folder.write("data.txt", "old");
    ASSERT_EQ(chown(folder.file("data.txt").c_str(), 65534, 65534), 0);
    replace(folder.file("data.txt"), "new");
    struct stat status;
    ASSERT_EQ(stat(folder.file("data.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(status.st_gid, 65534u);
}

TEST(atomicFile, givesANewFileTheUmaskPermissions) {
    ScratchFolder folder;
    const mode_t saved = umask(027);
    replace(folder.file("data.txt"), "new");
    umask(saved);
    EXPECT_EQ(permissions(folder.file("data.txt")), 0640u);
}

TEST(atomicFile, replacesTheFileALinkChainPointsTo) {
    ScratchFolder folder;
    ASSERT_EQ(mkdir(folder.file("real").c_str(), 0755), 0);
    folder.write("real/data.txt", "old");
    ASSERT_EQ(symlink("real/data.txt", folder.file("link").c_str()), 0);
    ASSERT_EQ(symlink(folder.file("link").c_str(), folder.file("outer").c_str()), 0);
    replace(folder.file("outer"), "new");
    EXPECT_EQ(folder.read("real/data.txt"), "new");
    EXPECT_TRUE(isLink(folder.file("link")));
    EXPECT_TRUE(isLink(folder.file("outer")));
    EXPECT_EQ(folder.names(), (names{"link", "outer", "real"}));
}

TEST(atomicFile, createsTheMissingTargetOfADanglingLink) {
    ScratchFolder folder;
    ASSERT_EQ(symlink("created.txt", folder.file("link").c_str()), 0);
    replace(folder.file("link"), "new");
    EXPECT_TRUE(isLink(folder.file("link")));
    EXPECT_EQ(folder.read("created.txt"), "new");
}

TEST(atomicFile, failsInAMissingFolder) {
    ScratchFolder folder;
    expectFailure([&] { atomicFile(folder.file("missing/data.txt"), "Unable to write test file"); }, reasons::missing);
    EXPECT_TRUE(folder.names().empty());
}

TEST(atomicFile, failsOverAFolderAndRemovesItsTemporary) {
    ScratchFolder folder;
    ASSERT_EQ(mkdir(folder.file("data.txt").c_str(), 0755), 0);
    expectFailure([&] { replace(folder.file("data.txt"), "new"); }, reasons::isAFolder);
    EXPECT_EQ(folder.names(), names{"data.txt"});
}

TEST(atomicFile, removesTheTemporaryWhenNotCommitted) {
    ScratchFolder folder;
    folder.write("data.txt", "old");
    { atomicFile abandoned(folder.file("data.txt"), "Unable to write test file"); }
    EXPECT_EQ(folder.read("data.txt"), "old");
    EXPECT_EQ(folder.names(), names{"data.txt"});
}

TEST(atomicFile, writesAnyNameTheFileSystemTakes) {
    for (const std::size_t length :
         {std::size_t(1), std::size_t(236), std::size_t(237), std::size_t(248), std::size_t(255)}) {
        SCOPED_TRACE(length);
        ScratchFolder folder;
        const std::string name(length, 'n');
        folder.write(name, "old");
        replace(folder.file(name), "new");
        EXPECT_EQ(folder.read(name), "new");
        EXPECT_EQ(folder.names(), names{name});
    }
}

TEST(atomicFile, writesWhatIsNoRegularFileInPlace) {
    ScratchFolder folder;
    ASSERT_EQ(mkfifo(folder.file("fifo").c_str(), 0644), 0);
    std::string received;
    std::thread reader([&] { received = readAll(folder.file("fifo")); });
    replace(folder.file("fifo"), "new");
    reader.join();
    EXPECT_EQ(received, "new");
    EXPECT_TRUE(isFifo(folder.file("fifo")));
    // Reached through a link too, and written only when committed.
    ASSERT_EQ(symlink("/dev/null", folder.file("null").c_str()), 0);
    {
        atomicFile uncommitted(folder.file("null"), "Unable to write test file");
        uncommitted.write("new");
    }
    replace(folder.file("null"), "new");
    EXPECT_TRUE(isLink(folder.file("null")));
    EXPECT_EQ(folder.names(), (names{"fifo", "null"}));
}

TEST(atomicFile, failsOnALinkLoop) {
    ScratchFolder folder;
    ASSERT_EQ(symlink("b", folder.file("a").c_str()), 0);
    ASSERT_EQ(symlink("a", folder.file("b").c_str()), 0);
    expectFailure([&] { replace(folder.file("a"), "new"); }, reasons::linkLoop);
    EXPECT_EQ(folder.names(), (names{"a", "b"}));
}

TEST(atomicFile, removesOnlyTheTemporariesOfDeadRunsForTheSameFile) {
    for (const std::string& name : {std::string("data.txt"), std::string(255, 'n')}) {
        SCOPED_TRACE(name.size());
        ScratchFolder folder;
        folder.write(name, "old");
        folder.write("other.txt", "other");
        // A run killed while it wrote both files leaves their temporaries behind.
        const pid_t dead = fork();
        ASSERT_GE(dead, 0);
        if (dead == 0) {
            atomicFile left(folder.file(name), "Unable to write test file");
            atomicFile alsoLeft(folder.file("other.txt"), "Unable to write test file");
            _exit(0);
        }
        ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
        names before = folder.names();
        std::string deadTemporary;
        for (const std::string& entry : before)
            if (entry[0] == '.' && entry.rfind(".other.txt.", 0) != 0) deadTemporary = entry;
        ASSERT_EQ(before.size(), 4u);
        ASSERT_LE(deadTemporary.size(), 255u);
        // The same shape but locked by the writer that still makes it, no pid, or the wrong tail: kept.
        const std::string stem = deadTemporary.substr(0, deadTemporary.rfind("." + std::to_string(dead) + "."));
        const std::string live = stem + "." + std::to_string(dead) + ".Live01";
        for (const std::string& kept : {live, stem + ".x1.abcdef", stem + "." + std::to_string(dead) + ".abc"}) {
            folder.write(kept, "kept");
            before.push_back(kept);
        }
        const int writer = open(folder.file(live).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(flock(writer, LOCK_EX | LOCK_NB), 0);
        // A pid that runs, this process's own too, proves nothing: in another pid namespace it is another's.
        for (const pid_t running : {getpid(), getppid()})
            folder.write(stem + "." + std::to_string(running) + ".abcdef", "left by a killed run");
        std::sort(before.begin(), before.end());

        replace(folder.file(name), "new");
        close(writer);
        before.erase(std::find(before.begin(), before.end(), deadTemporary));
        EXPECT_EQ(folder.names(), before);
        EXPECT_EQ(folder.read(name), "new");
    }
}

TEST(atomicFile, anEndingSignalRemovesTheTemporaryAndEndsTheRun) {
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        ScratchFolder folder;
        folder.write("data.txt", "old");
        EXPECT_EXIT(
            {
                atomicFile file(folder.file("data.txt"), "Unable to write test file");
                file.write("new");
                raise(signal);
            },
            testing::KilledBySignal(signal), "");
        EXPECT_EQ(folder.read("data.txt"), "old");
        EXPECT_EQ(folder.names(), names{"data.txt"});
    }
}
