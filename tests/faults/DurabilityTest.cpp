// No run exits 0 without having made each rename durable: each followed, before the next rename and before the
// end, by a sync of its folder, or of the folder's whole file system where the folder cannot be opened. A
// preloaded library logs the renames and syncs of the real run.
// - Under a low limit on open descriptors (ulimit -n), as some CI runners and containers set it, a run either
//   fails with a line on stderr and status 255, each file the old one or exactly the new one, or exits 0 synced.
// - A header linked into a folder that its user may write but not read (mode 0333) is synced all the same.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "BuildmarkProgram.h"
#include "Preloaded.h"
#include "VernickProgram.h"

using testsupport::ScratchFolder;

namespace {

// The descriptor the sync log is written to, above any limit the cases set.
constexpr int logDescriptor = 900;
// From too few descriptors to start the program (3: the loader's own) to more than a run needs.
constexpr int fewest = 3;
constexpr int most = 16;
// The status of a run that could not start.
constexpr int notStarted = 127;

struct DurabilityCase {
    const char* name;
    const Program& (*program)();
};

void PrintTo(const DurabilityCase& c, std::ostream* out) { *out << c.name; }

const DurabilityCase cases[] = {{"Buildmark", &BuildmarkProgram::instance}, {"Vernick", &VernickProgram::headless}};

class DurabilityTest : public testing::TestWithParam<DurabilityCase> {};

// The log library, copied where every user may load it.
const std::string& everyonesLogLibrary() {
    static const ScratchFolder folder;
    static const std::string library = [] {
        chmod(folder.path().c_str(), 0755);
        std::filesystem::copy_file(SYNC_LOG_PATH, folder.file("libsync_log.so"));
        chmod(folder.file("libsync_log.so").c_str(), 0755);
        return folder.file("libsync_log.so");
    }();
    return library;
}

// launch logging its renames and syncs to log, under a descriptor limit when one is given.
testsupport::Launch logged(testsupport::Launch launch, const std::string& log, int limit = 0) {
    launch = preloaded(launch, everyonesLogLibrary());
    launch.env.push_back("SYNC_LOG_FD=" + std::to_string(logDescriptor));
    const std::string ulimit = limit > 0 ? "ulimit -n " + std::to_string(limit) + "; " : "";
    const std::string script = "exec " + std::to_string(logDescriptor) + ">\"$0\"; " + ulimit + "exec \"$@\"";
    std::vector<std::string> args{"bash", "-c", script, log};
    args.insert(args.end(), launch.args.begin(), launch.args.end());
    launch.args = args;
    return launch;
}

// The folders of the renames in log that were not synced before the next rename or the end; "no rename logged"
// when there is none, since the run renames its files.
std::vector<std::string> unsyncedRenames(const std::string& log) {
    if (log.find("rename ") == std::string::npos) return {"no rename logged"};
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

TEST_P(DurabilityTest, NoRunSucceedsWithoutItsSyncsUnderAnyDescriptorLimit) {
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
        const testsupport::Finished run =
            testsupport::runToEnd(logged(program.launch(folder.path()), logs.file("sync.log"), limit));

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
        // Short of descriptors, a run finds out before it replaces either file: no raise without its header.
        EXPECT_EQ(record, program.initialRecord);
        EXPECT_EQ(header, program.initialHeader);
    }
    EXPECT_GT(succeeded, 0) << "no limit let a run succeed";
}

TEST_P(DurabilityTest, AHeaderInAFolderThatCannotBeReadIsSynced) {
    const Program& program = GetParam().program();
    ScratchFolder folder;
    program.writeInitialFiles(folder);
    ASSERT_EQ(mkdir(folder.file("headers").c_str(), 0755), 0);
    std::filesystem::rename(folder.file(program.headerFile), folder.file("headers/" + program.headerFile));
    std::filesystem::create_symlink("headers/" + program.headerFile, folder.file(program.headerFile));
    // As root the run is the user nobody, who owns it all; root itself could read the folder.
    if (geteuid() == 0) {
        for (const std::string& name :
             {std::string(), program.recordFile, std::string("headers"), "headers/" + program.headerFile})
            ASSERT_EQ(lchown(folder.file(name).c_str(), 65534, 65534), 0) << name;
    }
    ASSERT_EQ(chmod(folder.file("headers").c_str(), 0333), 0);
    ScratchFolder logs;
    ASSERT_EQ(chmod(logs.path().c_str(), 0777), 0);
    RunSettings settings;
    settings.unprivileged = true;

    const testsupport::Finished run =
        testsupport::runToEnd(logged(program.launch(folder.path(), settings), logs.file("sync.log")));
    ASSERT_EQ(chmod(folder.file("headers").c_str(), 0755), 0);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(program.headerCounter(folder.read("headers/" + program.headerFile)), program.initialCounter + 1);
    EXPECT_EQ(folder.names("headers"), std::vector<std::string>{program.headerFile});
    EXPECT_EQ(unsyncedRenames(logs.read("sync.log")), std::vector<std::string>{}) << logs.read("sync.log");
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, DurabilityTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<DurabilityCase>& info) {
                             return std::string(info.param.name);
                         });
