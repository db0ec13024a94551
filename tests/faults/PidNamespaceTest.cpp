// A container that shares a mounted project folder runs each build in a pid namespace of its own, where the
// programs have the same small pids every time (unshare --pid --fork, as container runtimes do). A run killed
// there leaves its temporary, which names its pid; the next run, in a new namespace or outside, finds that pid
// its own or alive, and must still remove the temporary, since no writer holds its lock any more.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "BuildmarkProgram.h"
#include "FolderContents.h"
#include "Preloaded.h"
#include "VernickProgram.h"
#include "core/FolderLock.h"

using testsupport::holdsTemporary;
using testsupport::ScratchFolder;

namespace {

using namespace std::chrono_literals;

struct NamespaceCase {
    const char* name;
    const Program& (*program)();
    bool killedInNamespace;
    bool nextInNamespace;
};

void PrintTo(const NamespaceCase& c, std::ostream* out) { *out << c.name; }

const auto buildmark = &BuildmarkProgram::instance;
const auto vernick = &VernickProgram::headless;

const NamespaceCase cases[] = {
    {"BuildmarkKilledInANamespaceNextInAnother", buildmark, true, true},
    {"BuildmarkKilledInANamespaceNextOutside", buildmark, true, false},
    {"BuildmarkKilledOutsideNextInANamespace", buildmark, false, true},
    {"VernickKilledInANamespaceNextInAnother", vernick, true, true},
    {"VernickKilledInANamespaceNextOutside", vernick, true, false},
    {"VernickKilledOutsideNextInANamespace", vernick, false, true},
};

class PidNamespaceTest : public testing::TestWithParam<NamespaceCase> {};

// launch in a new pid namespace with its own /proc; the run is killed when unshare is.
testsupport::Launch inNamespace(testsupport::Launch launch) {
    std::vector<std::string> args{"unshare", "--pid", "--fork", "--kill-child", "--mount-proc"};
    args.insert(args.end(), launch.args.begin(), launch.args.end());
    launch.args = args;
    return launch;
}

}  // namespace

TEST_P(PidNamespaceTest, TheNextRunRemovesTheKilledRunsTemporaries) {
    const NamespaceCase& c = GetParam();
    const testsupport::Finished probe = testsupport::runToEnd(inNamespace({{"true"}}));
    if (probe.status != 0) GTEST_SKIP() << "no pid namespace may be made here: " << probe.err;
    const Program& program = c.program();
    ScratchFolder folder;
    program.writeInitialFiles(folder);

    // Every sync slowed down, so that the run is caught with its temporaries written.
    testsupport::Launch killed = preloaded(program.launch(folder.path()), SLOW_SYNC_PATH);
    testsupport::ChildProcess run(c.killedInNamespace ? inNamespace(killed) : killed);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!holdsTemporary(folder.path()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    run.sendSignal(SIGKILL);
    run.wait();
    // The killed run holds the folder's lock until it is gone for good.
    { const core::semver::FolderLock gone(folder.file(program.recordFile), 60s); }
    ASSERT_TRUE(holdsTemporary(folder.path())) << "the killed run left no temporary";

    const testsupport::Launch next = program.launch(folder.path());
    const testsupport::Finished after = testsupport::runToEnd(c.nextInNamespace ? inNamespace(next) : next);
    EXPECT_EQ(after.status, 0);
    EXPECT_EQ(after.err, "");
    std::vector<std::string> files{program.recordFile, program.headerFile};
    std::sort(files.begin(), files.end());
    EXPECT_EQ(folder.names(), files);
    // The killed run may have renamed its record before it was caught.
    const std::optional<long long> counter = program.recordCounter(folder.read(program.recordFile));
    ASSERT_TRUE(counter.has_value());
    EXPECT_GE(*counter, program.initialCounter + 1);
    EXPECT_LE(*counter, program.initialCounter + 2);
    EXPECT_EQ(program.headerCounter(folder.read(program.headerFile)), counter);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, PidNamespaceTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<NamespaceCase>& info) {
                             return std::string(info.param.name);
                         });
