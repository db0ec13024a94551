// Parallel builds start a program many times at once on one project: the runs follow one another on the
// lock of their record, so none loses another's raise, even where two folders' records are
// links to one file, and each ends within a bounded time; where the folder cannot be locked, none of them runs.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "BuildmarkProgram.h"
#include "FolderContents.h"
#include "VernickProgram.h"
#include "VernickTexts.h"

using testsupport::contentsOf;
using testsupport::FolderContents;
using testsupport::ScratchFolder;

namespace {

struct Crowd {
    const Program& (*program)();
    int runs;         // in each folder
    int folders = 1;  // more than one: each folder's record is a link to one shared record
};

void PrintTo(const Crowd& crowd, std::ostream* out) {
    *out << crowd.runs << " runs of " << crowd.program().name << " in each of " << crowd.folders << " folders";
}

class ConcurrencyTest : public testing::TestWithParam<Crowd> {};

// True when the process holds a descriptor open on path.
bool holdsOpen(int process, const std::string& path) {
    const std::string descriptors = "/proc/" + std::to_string(process) + "/fd";
    DIR* listing = opendir(descriptors.c_str());
    if (listing == nullptr) return false;
    bool found = false;
    while (const dirent* entry = readdir(listing)) {
        std::error_code ignored;
        found = found || std::filesystem::read_symlink(descriptors + "/" + entry->d_name, ignored) == path;
    }
    closedir(listing);
    return found;
}

}  // namespace

TEST_P(ConcurrencyTest, RaisesTheCounterOncePerRun) {
    const Crowd& crowd = GetParam();
    const Program& program = crowd.program();
    ScratchFolder folder;
    program.writeInitialFiles(folder);
    // The projects' folders: the scratch folder itself, or subfolders whose records link to its record.
    std::vector<std::string> projects{folder.path()};
    if (crowd.folders > 1) {
        projects.clear();
        for (int project = 0; project < crowd.folders; ++project) {
            const std::string name = "project" + std::to_string(project);
            ASSERT_EQ(mkdir(folder.file(name).c_str(), 0755), 0);
            const std::string link = folder.file(name + "/" + program.recordFile);
            ASSERT_EQ(symlink(("../" + program.recordFile).c_str(), link.c_str()), 0);
            projects.push_back(folder.file(name));
        }
    }
    std::vector<std::unique_ptr<testsupport::ChildProcess>> runs;
    for (int run = 0; run < crowd.runs; ++run) {
        for (const std::string& project : projects) {
            testsupport::Launch launch = program.launch(project);
            launch.timeLimit = std::chrono::seconds(120);
            runs.push_back(std::make_unique<testsupport::ChildProcess>(launch));
        }
    }
    for (auto& run : runs) {
        EXPECT_EQ(run->wait().status, 0);
        EXPECT_EQ(run->err(), "");
    }
    const long long expected = program.initialCounter + crowd.runs * crowd.folders;
    EXPECT_EQ(program.recordCounter(folder.read(program.recordFile)), expected);
    if (crowd.folders == 1) {
        EXPECT_EQ(program.headerCounter(folder.read(program.headerFile)), expected);
        std::vector<std::string> names{program.recordFile, program.headerFile};
        std::sort(names.begin(), names.end());
        EXPECT_EQ(folder.names(), names);
        return;
    }
    // Each folder's header is exactly one that the program wrote; the last run's is the record's counter.
    long long highest = 0;
    for (const std::string& project : projects) {
        const std::optional<long long> counter =
            program.headerCounter(folder.read(project.substr(folder.path().size() + 1) + "/" + program.headerFile));
        ASSERT_TRUE(counter.has_value()) << project;
        highest = std::max(highest, *counter);
        std::vector<std::string> names{program.recordFile, program.headerFile};
        std::sort(names.begin(), names.end());
        EXPECT_EQ(folder.names(project.substr(folder.path().size() + 1)), names);
    }
    EXPECT_EQ(highest, expected);
}

// A folder that its user may write and search but not read (mode 0333) cannot be locked: every run fails
// with the lock's message and changes nothing, rather than going on unlocked and losing raises.
TEST_P(ConcurrencyTest, NoRunGoesOnWithoutTheLock) {
    const Program& program = GetParam().program();
    ScratchFolder folder;
    program.writeInitialFiles(folder);
    const FolderContents before = contentsOf(folder.path());
    // As root the runs are the user nobody, who then owns the folder; root itself could read it.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(folder.path().c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(chmod(folder.path().c_str(), 0333), 0);
    RunSettings settings;
    settings.unprivileged = true;
    std::vector<std::unique_ptr<testsupport::ChildProcess>> runs;
    for (int run = 0; run < 40; ++run) {
        testsupport::Launch launch = program.launch(folder.path(), settings);
        launch.timeLimit = std::chrono::seconds(120);
        runs.push_back(std::make_unique<testsupport::ChildProcess>(launch));
    }
    const std::string message = program.name == "Buildmark" ? "Unable to lock conf file: Permission denied\n"
                                                            : lockFailure + "Permission denied\n";
    for (auto& run : runs) {
        EXPECT_EQ(run->wait().status, 255);
        EXPECT_EQ(run->err(), message);
    }
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    EXPECT_EQ(contentsOf(folder.path()), before);
}

// A run started by a shell in a folder that is moved away and made anew while the run waits for the lock: the
// new folder is what the run's names lead to now, so the run ends with 255 and changes neither folder, rather
// than hand out a raise that the next run, in the new folder, hands out too.
TEST_P(ConcurrencyTest, HandsOutNoRaiseWhenItsFolderIsMovedAway) {
    const Program& program = GetParam().program();
    ScratchFolder folder;
    ASSERT_EQ(mkdir(folder.file("d").c_str(), 0755), 0);
    folder.write("d/" + program.recordFile, program.initialRecord);
    const std::string record = folder.file("d/" + program.recordFile);
    const int lock = open(record.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    struct flock wholeFile {};
    wholeFile.l_type = F_WRLCK;
    wholeFile.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(lock, F_OFD_SETLK, &wholeFile), 0);
    testsupport::Launch launch = program.launch(folder.file("d"));
    launch.env.push_back("PWD=" + folder.file("d"));
    testsupport::ChildProcess run(launch);
    // Once the run holds the record open, it waits for the test's lock.
    while (run.running() && !holdsOpen(run.processId(), record))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::filesystem::rename(folder.file("d"), folder.file("d.old"));
    ASSERT_EQ(mkdir(folder.file("d").c_str(), 0755), 0);
    folder.write("d/" + program.recordFile, program.initialRecord);
    close(lock);
    const testsupport::Finished finished = run.wait();
    EXPECT_EQ(finished.status, 255);
    const std::string prefix =
        program.name == "Buildmark" ? "Unable to lock conf file: " : "unable to save version file: ";
    EXPECT_EQ(finished.err, prefix + "its folder was moved or replaced meanwhile\n");
    for (const char* name : {"d", "d.old"}) {
        EXPECT_EQ(folder.names(name), std::vector<std::string>{program.recordFile}) << name;
        EXPECT_EQ(folder.read(std::string(name) + "/" + program.recordFile), program.initialRecord) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ConcurrencyTest,
                         testing::Values(Crowd{BuildmarkProgram::instance, 50}, Crowd{VernickProgram::instance, 20},
                                         Crowd{VernickProgram::headless, 20}, Crowd{BuildmarkProgram::instance, 25, 2},
                                         Crowd{VernickProgram::headless, 25, 2}),
                         [](const testing::TestParamInfo<Crowd>& info) {
                             const int folders = info.param.folders;
                             const std::string linked =
                                 folders > 1 ? "In" + std::to_string(folders) + "LinkedFolders" : "";
                             return info.param.program().name + "Times" + std::to_string(info.param.runs) + linked;
                         });
