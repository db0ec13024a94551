// Runs killed at random moments, one after the other on one project: whatever the moment, each file is the
// old one or exactly the new one and the counter never goes backwards. A run that ends by itself leaves no
// temporary file, and removes those that killed runs left for its files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <regex>
#include <vector>

#include "BuildmarkProgram.h"
#include "FolderContents.h"
#include "VernickProgram.h"
#include "core/FolderLock.h"

using testsupport::contentsOf;
using testsupport::FolderContents;
using testsupport::ScratchFolder;

namespace {

using namespace std::chrono_literals;

// Ordinary runs that time the program before the loop.
constexpr int ordinaryRuns = 5;

// KILL_LOOP_RUNS asks for another number of runs than the loop's own, for a longer hunt.
int runCount(int own) {
    const char* runs = std::getenv("KILL_LOOP_RUNS");
    return runs && *runs ? std::atoi(runs) : own;
}

// KILL_LOOP_SEED repeats an earlier loop; each loop prints its seed.
unsigned seed() {
    const char* given = std::getenv("KILL_LOOP_SEED");
    return given && *given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device()();
}

// The duration of an ordinary run in seconds, the median of a few; they raise the counter like any run.
double ordinaryDuration(const Program& program, const std::string& folder) {
    std::vector<double> durations;
    for (int run = 0; run < ordinaryRuns; ++run) {
        const testsupport::Launch launch = program.launch(folder);
        const auto start = std::chrono::steady_clock::now();
        const testsupport::Finished finished = testsupport::runToEnd(launch);
        durations.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        EXPECT_EQ(finished.status, 0) << finished.err;
    }
    std::sort(durations.begin(), durations.end());
    return durations[durations.size() / 2];
}

// True when name is that of a hidden temporary of file, as the programs make them beside it:
// ".file.<pid>.XXXXXX".
bool isTemporary(const std::string& name, const std::string& file) {
    static const std::regex shape("[0-9]+\\.[A-Za-z0-9]{6}");
    const std::string prefix = "." + file + ".";
    return name.compare(0, prefix.size(), prefix) == 0 && std::regex_match(name.substr(prefix.size()), shape);
}

struct Tally {
    int killed = 0;
    int killedAfterRecord = 0;  // killed, but the record had been replaced
    int ended = 0;
};

struct KillLoop {
    const Program& (*program)();
    int runs;
};

void PrintTo(const KillLoop& loop, std::ostream* out) { *out << loop.program().name; }

// A run of Vernick is mostly the toolkit's start, which the sanitizers slow down about twofold: their build
// kills half as many runs, so that the loop stays well under a minute.
#ifdef SANITIZED_BUILD
constexpr int vernickRuns = 100;
#else
constexpr int vernickRuns = 200;
#endif

class KillLoopTest : public testing::TestWithParam<KillLoop> {
protected:
    // Checks what one run left, given what the folder held before it; the counter is the record's then.
    void expectIntact(const testsupport::Finished& run, const FolderContents& before, long long& counter,
                      Tally& tally) const {
        const Program& program = GetParam().program();
        const bool killed = run.status == testsupport::ChildProcess::killedStatus;
        if (!killed) {
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.err, "");
        }
        const std::string record = folder.read(program.recordFile);
        const std::string header = folder.read(program.headerFile);
        const bool raised = "file: " + record != before.at(program.recordFile);
        const bool headerKept = "file: " + header == before.at(program.headerFile);
        EXPECT_EQ(program.recordCounter(record), counter + (raised ? 1 : 0)) << record;
        EXPECT_TRUE(raised || killed) << "a run that ended by itself raised nothing";
        // The header follows the record: it may lag behind it, never go ahead of it.
        if (!headerKept || !killed) {
            EXPECT_TRUE(raised) << header;
            EXPECT_EQ(program.headerCounter(header), counter + 1) << header;
        }

        for (const auto& [name, content] : contentsOf(folder.path())) {
            if (before.count(name)) continue;
            EXPECT_TRUE(killed) << "left by a run that ended by itself: " << name;
            EXPECT_TRUE(isTemporary(name, program.recordFile) || isTemporary(name, program.headerFile)) << name;
        }

        if (raised) ++counter;
        tally.killed += killed;
        tally.killedAfterRecord += killed && raised;
        tally.ended += !killed;
    }

    ScratchFolder folder;
};

}  // namespace

TEST_P(KillLoopTest, LeavesEachFileOldOrExactlyNew) {
    const Program& program = GetParam().program();
    program.writeInitialFiles(folder);
    const double duration = ordinaryDuration(program, folder.path());
    long long counter = program.initialCounter + ordinaryRuns;

    const unsigned loopSeed = seed();
    const int runs = runCount(GetParam().runs);
    std::cout << program.name << " kill loop: seed " << loopSeed << " (KILL_LOOP_SEED repeats it), " << runs
              << " runs, killed within " << 1.25 * duration << " s" << std::endl;
    std::mt19937 random(loopSeed);
    // Some runs outlast their delay and end by themselves.
    std::uniform_real_distribution<double> delay(0.0001, 1.25 * duration);
    Tally tally;
    for (int run = 0; run < runs && !HasFailure(); ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const FolderContents before = contentsOf(folder.path());
        RunSettings settings;
        settings.killAfter = delay(random);
        const testsupport::Finished finished = testsupport::runToEnd(program.launch(folder.path(), settings));
        // A killed run holds the folder's lock until it is gone for good, and only then may it be looked at.
        { const core::semver::FolderLock gone(folder.file(program.recordFile), 60s); }
        expectIntact(finished, before, counter, tally);
    }
    std::cout << program.name << ": " << tally.killed << " runs killed (" << tally.killedAfterRecord
              << " after replacing the record), " << tally.ended << " ended by themselves" << std::endl;
    RecordProperty("killed", tally.killed);
    RecordProperty("ended", tally.ended);

    const FolderContents before = contentsOf(folder.path());
    Tally last;
    expectIntact(testsupport::runToEnd(program.launch(folder.path())), before, counter, last);
    EXPECT_EQ(last.ended, 1);
    // The last run removed what the killed runs left beside its files.
    std::vector<std::string> files{program.recordFile, program.headerFile};
    std::sort(files.begin(), files.end());
    EXPECT_EQ(folder.names(), files);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, KillLoopTest,
                         testing::Values(KillLoop{BuildmarkProgram::instance, 200},
                                         KillLoop{VernickProgram::instance, vernickRuns}),
                         [](const testing::TestParamInfo<KillLoop>& info) { return info.param.program().name; });
