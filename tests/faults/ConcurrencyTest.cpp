// Parallel builds start a program many times at once on one project: the runs follow one another on the
// folder's lock, so none loses another's raise, and each ends within a bounded time.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "BuildmarkProgram.h"
#include "VernickProgram.h"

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
    folder.write(program.recordFile, program.initialRecord);
    folder.write(program.headerFile, program.initialHeader);
    std::vector<std::unique_ptr<testsupport::ChildProcess>> runs;
    for (int run = 0; run < GetParam().runs; ++run)
        runs.push_back(std::make_unique<testsupport::ChildProcess>(program.launch(folder.path())));
    for (auto& run : runs) {
        EXPECT_EQ(run->wait(std::chrono::seconds(120)), 0);
        EXPECT_EQ(run->err(), "");
    }
    const long long expected = program.initialCounter + GetParam().runs;
    EXPECT_EQ(program.recordCounter(folder.read(program.recordFile)), expected);
    EXPECT_EQ(program.headerCounter(folder.read(program.headerFile)), expected);
    std::vector<std::string> names{program.recordFile, program.headerFile};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(folder.names(), names);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ConcurrencyTest,
                         testing::Values(Crowd{BuildmarkProgram::instance, 50},
                                         Crowd{VernickProgram::instance, 20},
                                         Crowd{VernickProgram::headless, 20}),
                         [](const testing::TestParamInfo<Crowd>& info) {
                             return info.param.program().name + "Times" + std::to_string(info.param.runs);
                         });
