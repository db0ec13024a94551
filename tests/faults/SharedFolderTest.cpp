// Each program in a folder that others use too: a user who may only read the files cannot hold a run up, the
// clean-up of dead runs' temporaries takes none of another user's files, a replaced file keeps its ACL and
// its other extended attributes, and a folder moved away and made anew in the middle of a run never lets two
// runs hand out one raise, nor leaves a temporary behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <set>
#include <thread>

#include "BuildmarkProgram.h"
#include "Preloaded.h"
#include "VernickProgram.h"
#include "systemReasons.h"

using testsupport::ScratchFolder;
namespace fs = std::filesystem;

namespace {

constexpr uid_t nobody = 65534;

class SharedFolderTest : public testing::TestWithParam<const Program& (*)()> {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "only root can act as another user";
    }
    const Program& program() const { return GetParam()(); }
};

// A process of the user nobody that holds, until it goes, every lock a reader can take on the file and on its
// folder: those of flock and a read lock on the whole file.
class ReadersLocks {
public:
    explicit ReadersLocks(const std::string& folder, const std::string& file) {
        int ready[2];
        if (pipe(ready) != 0) ADD_FAILURE() << "no pipe";
        reader = fork();
        if (reader == 0) {
            close(ready[0]);
            if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(2);
            const int folderDescriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            const int fileDescriptor = open(file.c_str(), O_RDONLY);
            struct flock wholeFile {};
            wholeFile.l_type = F_RDLCK;
            wholeFile.l_whence = SEEK_SET;
            const bool locked = flock(folderDescriptor, LOCK_EX | LOCK_NB) == 0 &&
                                flock(fileDescriptor, LOCK_EX | LOCK_NB) == 0 &&
                                fcntl(fileDescriptor, F_OFD_SETLK, &wholeFile) == 0;
            const char answer = locked ? '1' : '0';
            if (write(ready[1], &answer, 1) != 1) _exit(3);
            pause();
            _exit(0);
        }
        close(ready[1]);
        char answer = '0';
        EXPECT_EQ(read(ready[0], &answer, 1), 1);
        EXPECT_EQ(answer, '1') << "the reader could not lock";
        close(ready[0]);
    }
    ReadersLocks(const ReadersLocks&) = delete;
    ReadersLocks& operator=(const ReadersLocks&) = delete;
    ~ReadersLocks() {
        kill(reader, SIGKILL);
        waitpid(reader, nullptr, 0);
    }

private:
    pid_t reader = -1;
};

// A temporary such as a dead run of this program leaves for its record, owned by owner.
std::string deadTemporary(const ScratchFolder& folder, const Program& program, uid_t owner, const char* suffix) {
    const std::string name = "." + program.recordFile + ".1." + suffix;
    folder.write(name, "left\n");
    EXPECT_EQ(chown(folder.file(name).c_str(), owner, owner), 0);
    return name;
}

// An ACL that lets nobody read and write, with a mask that would let the owning group write were it only bits.
std::string aclForNobody() {
    const auto entry = [](std::uint16_t tag, std::uint16_t permissions, std::uint32_t id) {
        std::string bytes(8, '\0');
        for (int i = 0; i < 2; ++i) bytes[i] = static_cast<char>(tag >> (8 * i));
        for (int i = 0; i < 2; ++i) bytes[2 + i] = static_cast<char>(permissions >> (8 * i));
        for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>(id >> (8 * i));
        return bytes;
    };
    const std::uint32_t none = 0xFFFFFFFF;
    // Version 2, then the entries in order: owner, named user, owning group, mask, others.
    return std::string("\x02\0\0\0", 4) + entry(0x01, 6, none) + entry(0x02, 6, nobody) + entry(0x04, 4, none) +
           entry(0x10, 6, none) + entry(0x20, 0, none);
}

std::string attribute(const std::string& path, const char* name) {
    char value[256];
    const ssize_t length = getxattr(path.c_str(), name, value, sizeof value);
    return length < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(length));
}

// The names in folder that a program's temporaries have.
std::vector<std::string> temporariesIn(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string()[0] == '.') found.push_back(entry.path().filename().string());
    return found;
}

}  // namespace

TEST_P(SharedFolderTest, AReaderHoldsNoRunUp) {
    ScratchFolder folder;
    program().writeInitialFiles(folder);
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    const ReadersLocks reader(folder.path(), folder.file(program().recordFile));
    // Should the reader hold it up, the run would wait its whole patience of a minute and fail.
    const testsupport::Finished run = testsupport::runToEnd(program().launch(folder.path()));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(program().recordCounter(folder.read(program().recordFile)), program().initialCounter + 1);
    EXPECT_EQ(program().headerCounter(folder.read(program().headerFile)), program().initialCounter + 1);
}

TEST_P(SharedFolderTest, TheCleanUpTakesOnlyTheTemporariesOfTheRunsUser) {
    const struct {
        const char* name;
        bool asNobody;
        mode_t folderMode;
    } cases[] = {{"nobody's run in a folder everyone may write", true, 0777},
                 {"root's run in a sticky folder", false, 01777}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        program().writeInitialFiles(folder);
        for (const std::string& name : {program().recordFile, program().headerFile})
            ASSERT_EQ(chown(folder.file(name).c_str(), nobody, nobody), 0);
        ASSERT_EQ(chmod(folder.path().c_str(), c.folderMode), 0);
        const std::string roots = deadTemporary(folder, program(), 0, "rootAA");
        const std::string nobodys = deadTemporary(folder, program(), nobody, "nobody");
        RunSettings settings;
        settings.unprivileged = c.asNobody;
        const testsupport::Finished run = testsupport::runToEnd(program().launch(folder.path(), settings));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(temporariesIn(folder.path()), std::vector<std::string>{c.asNobody ? roots : nobodys});
    }
}

TEST_P(SharedFolderTest, ReplacedFilesKeepTheirAclAndExtendedAttributes) {
    ScratchFolder folder;
    program().writeInitialFiles(folder);
    const std::string acl = aclForNobody();
    for (const std::string& name : {program().recordFile, program().headerFile}) {
        const std::string path = folder.file(name);
        ASSERT_EQ(chmod(path.c_str(), 0640), 0);
        if (setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
            GTEST_SKIP() << "the file system takes no ACL";
        ASSERT_EQ(setxattr(path.c_str(), "user.origin", "kept", 4, 0), 0);
    }
    const testsupport::Finished run = testsupport::runToEnd(program().launch(folder.path()));
    ASSERT_EQ(run.status, 0) << run.err;
    for (const std::string& name : {program().recordFile, program().headerFile}) {
        SCOPED_TRACE(name);
        const std::string path = folder.file(name);
        EXPECT_EQ(attribute(path, "system.posix_acl_access"), acl);
        EXPECT_EQ(attribute(path, "user.origin"), "kept");
        struct stat status;
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0660u) << "the group bits show the ACL's mask";
    }
    EXPECT_EQ(program().recordCounter(folder.read(program().recordFile)), program().initialCounter + 1);
}

// A file capability, which only root may give: a run of the file's owner cannot give it to the replacement, and
// fails with the reason rather than replace the file without it.
TEST_P(SharedFolderTest, AnAttributeThatCannotBeKeptFailsTheRunAndChangesNothing) {
    ScratchFolder folder;
    program().writeInitialFiles(folder);
    ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
    for (const std::string& name : {program().recordFile, program().headerFile})
        ASSERT_EQ(chown(folder.file(name).c_str(), nobody, nobody), 0);
    // Version 2 of the capability data with one permitted capability; set after the change of owner, which
    // drops it.
    const std::string capability("\x00\x00\x00\x02\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00",
                                 20);
    const std::string record = folder.file(program().recordFile);
    ASSERT_EQ(setxattr(record.c_str(), "security.capability", capability.data(), capability.size(), 0), 0);
    const std::string before = folder.read(program().recordFile);
    RunSettings settings;
    settings.unprivileged = true;
    const testsupport::Finished run = testsupport::runToEnd(program().launch(folder.path(), settings));
    EXPECT_EQ(run.status, 255);
    EXPECT_NE(
        run.err.find(": unable to keep its extended attribute security.capability: " + reasons::notPermitted + "\n"),
        std::string::npos)
        << run.err;
    EXPECT_EQ(folder.read(program().recordFile), before);
    EXPECT_EQ(attribute(record, "security.capability"), capability);
    EXPECT_EQ(folder.read(program().headerFile), program().initialHeader);
    EXPECT_TRUE(temporariesIn(folder.path()).empty());
}

// The project's files are links into a folder d, which is moved away while a slowed run is between writing its
// files and renaming them; a new d with a copy of the files takes a second run. Whichever way the two meet,
// no raise is handed out twice and no temporary is left in either folder.
TEST_P(SharedFolderTest, AFolderReplacedMidRunLetsNoTwoRunsHandOutOneRaise) {
    ScratchFolder folder;
    ASSERT_EQ(mkdir(folder.file("d").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(folder.file("project").c_str(), 0755), 0);
    const ScratchFolder initial;
    program().writeInitialFiles(initial);
    for (const std::string& name : {program().recordFile, program().headerFile}) {
        folder.write("d/" + name, initial.read(name));
        ASSERT_EQ(symlink(("../d/" + name).c_str(), folder.file("project/" + name).c_str()), 0);
    }
    testsupport::ChildProcess slowed(preloaded(program().launch(folder.file("project")), SLOW_SYNC_PATH));
    // Its record's temporary shows that it holds the lock and has not yet committed.
    const std::string prefix = "." + program().recordFile + ".";
    const auto recordTemporary = [&] {
        for (const std::string& name : temporariesIn(folder.file("d")))
            if (name.rfind(prefix, 0) == 0) return true;
        return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (slowed.running() && std::chrono::steady_clock::now() < deadline && !recordTemporary())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    fs::rename(folder.file("d"), folder.file("d.old"));
    ASSERT_EQ(mkdir(folder.file("d").c_str(), 0755), 0);
    for (const std::string& name : {program().recordFile, program().headerFile})
        folder.write("d/" + name, folder.read("d.old/" + name));
    const testsupport::Finished second = testsupport::runToEnd(program().launch(folder.file("project")));
    const int firstStatus = slowed.wait().status;

    EXPECT_EQ(second.status, 0) << second.err;
    std::multiset<long long> handedOut;
    for (const auto& [status, where] : {std::pair{firstStatus, "d.old/"}, std::pair{second.status, "d/"}}) {
        SCOPED_TRACE(where);
        EXPECT_TRUE(temporariesIn(folder.file(where)).empty());
        if (status != 0) continue;
        const auto record = program().recordCounter(folder.read(where + program().recordFile));
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(program().headerCounter(folder.read(where + program().headerFile)), record);
        handedOut.insert(*record);
    }
    if (firstStatus != 0) {
        EXPECT_EQ(folder.read("d.old/" + program().recordFile), initial.read(program().recordFile))
            << "a failed run changes nothing";
    }
    EXPECT_EQ(std::set<long long>(handedOut.begin(), handedOut.end()).size(), handedOut.size())
        << "one raise handed out twice";
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, SharedFolderTest,
                         testing::Values(&BuildmarkProgram::instance, &VernickProgram::instance),
                         [](const testing::TestParamInfo<const Program& (*)()>& info) { return info.param().name; });
