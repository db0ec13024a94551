// Parallel builds start a program many times at once on one project: the runs follow one another on the
// folder's lock, so none loses another's raise, and each ends within a bounded time; where the folder
// cannot be locked, none of them runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "BuildmarkProgram.h"
#include "FolderContents.h"
#include "VernickProgram.h"
#include "VernickTexts.h"

using testsupport::ScratchFolder;

namespace {

struct Crowd {
    const Program& (*program)();
    int runs;
};

void PrintTo(const Crowd& crowd, std::ostream* out) { *out << crowd.runs << " runs of " << crowd.program().name; }

class ConcurrencyTest : public testing::TestWithParam<Crowd> {};

}  // namespace

TEST_P(ConcurrencyTest, RaisesTheCounterOncePerRun) {
    const Program& program = GetParam().program();
    ScratchFolder folder;
    program.writeInitialFiles(folder);
    std::vector<std::unique_ptr<testsupport::ChildProcess>> runs;
    for (int run = 0; run < GetParam().runs; ++run) {
        testsupport::Launch launch = program.launch(folder.path());
        launch.timeLimit = std::chrono::seconds(120);
        runs.push_back(std::make_unique<testsupport::ChildProcess>(launch));
    }
    for (auto& run : runs) {
        EXPECT_EQ(run->wait().status, 0);
        EXPECT_EQ(run->err(), "");
    }
    const long long expected = program.initialCounter + GetParam().runs;
    EXPECT_EQ(program.recordCounter(folder.read(program.recordFile)), expected);
    EXPECT_EQ(program.headerCounter(folder.read(program.headerFile)), expected);
    std::vector<std::string> names{program.recordFile, program.headerFile};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(folder.names(), names);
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

INSTANTIATE_TEST_SUITE_P(BothPrograms, ConcurrencyTest,
                         testing::Values(Crowd{BuildmarkProgram::instance, 50},
                                         Crowd{VernickProgram::instance, 20},
                                         Crowd{VernickProgram::headless, 20}),
                         [](const testing::TestParamInfo<Crowd>& info) {
                             return info.param.program().name + "Times" + std::to_string(info.param.runs);
                         });
