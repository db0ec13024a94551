// Under a low limit on open descriptors (ulimit -n), as some CI runners and containers set it, a run either
// fails with a line on stderr and status 255, each file the old one or exactly the new one, or exits 0 having
// made every rename durable: each followed, before the next rename and before the end, by a sync of its folder
// or of the folder's whole file system. No run reports success without the syncs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "BuildmarkProgram.h"
#include "FolderContents.h"
#include "Preloaded.h"
#include "VernickProgram.h"

using testsupport::ScratchFolder;

namespace {

// The descriptor the sync log is written to, above any limit the cases set.
constexpr int logDescriptor = 900;
// From too few descriptors to start the program (3: the loader's own) to more than a run needs.
constexpr int fewest = 3;
// The status of a run that could not start.
constexpr int notStarted = 127;
constexpr int most = 16;

struct LimitCase {
    const char* name;
    const Program& (*program)();
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

const LimitCase cases[] = {{"Buildmark", &BuildmarkProgram::instance}, {"Vernick", &VernickProgram::headless}};

class DescriptorLimitTest : public testing::TestWithParam<LimitCase> {};

// The renames in log whose folder was not synced before the next rename or the end.
std::vector<std::string> unsyncedRenames(const std::string& log) {
    std::vector<std::string> unsynced;
    std::istringstream lines(log);
    std::string pending;  // the folder of the last rename, until a sync covers it
    for (std::string word, what; lines >> word >> what;) {
        if (word == "rename") {
            if (!pending.empty()) unsynced.push_back(pending);
            pending = what;
        } else if (!pending.empty() && (word == "fsync" ? what == pending : pending.rfind(what + ":", 0) == 0)) {
            pending.clear();
        }
    }
    if (!pending.empty()) unsynced.push_back(pending);
    return unsynced;
}

}  // namespace

TEST_P(DescriptorLimitTest, NoRunSucceedsWithoutItsSyncs) {
#ifdef SANITIZED_BUILD
    GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own: short of them, its type checks "
                    "report objects that are sound and end the run";
#endif
    const Program& program = GetParam().program();
    int succeeded = 0;
    for (int limit = fewest; limit <= most; ++limit) {
        SCOPED_TRACE("ulimit -n " + std::to_string(limit));
        ScratchFolder folder;
        program.writeInitialFiles(folder);
        const ScratchFolder logs;
        testsupport::Launch launch = preloaded(program.launch(folder.path()), SYNC_LOG_PATH);
        launch.env.push_back("SYNC_LOG_FD=" + std::to_string(logDescriptor));
        std::vector<std::string> args{"bash", "-c",
                                      "exec " + std::to_string(logDescriptor) + ">\"$0\"; ulimit -n " +
                                          std::to_string(limit) + "; exec \"$@\"",
                                      logs.file("sync.log")};
        args.insert(args.end(), launch.args.begin(), launch.args.end());
        launch.args = args;
        const testsupport::Finished run = testsupport::runToEnd(launch);

        const std::string record = folder.read(program.recordFile);
        const std::string header = folder.read(program.headerFile);
        EXPECT_EQ(folder.names().size(), 2u) << "a temporary was left";
        if (run.status == 0) {
            ++succeeded;
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(program.recordCounter(record), program.initialCounter + 1);
            EXPECT_EQ(program.headerCounter(header), program.initialCounter + 1);
            EXPECT_EQ(unsyncedRenames(logs.read("sync.log")), std::vector<std::string>{}) << logs.read("sync.log");
            continue;
        }
        EXPECT_TRUE(run.status == 255 || run.status == notStarted) << run.status;
        EXPECT_NE(run.err, "");
        if (record != program.initialRecord) {
            EXPECT_EQ(program.recordCounter(record), program.initialCounter + 1);
        }
        if (header != program.initialHeader) {
            EXPECT_EQ(program.headerCounter(header), program.initialCounter + 1);
        }
    }
    EXPECT_GT(succeeded, 0) << "no limit let a run succeed";
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, DescriptorLimitTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });
