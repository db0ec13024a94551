// A run that SIGHUP, SIGINT or SIGTERM ends while it writes removes its temporaries, leaves both files the old
// ones or exactly the new ones, and ends as that signal ends a process. A closed output stream (SIGPIPE) stops
// nothing: the run goes on and writes its files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "BuildmarkProgram.h"
#include "FolderContents.h"
#include "Preloaded.h"
#include "VernickProgram.h"

using testsupport::contentsOf;
using testsupport::FolderContents;
using testsupport::holdsTemporary;
using testsupport::ScratchFolder;

namespace {

using namespace std::chrono_literals;

struct SignalCase {
    const char* name;
    const Program& (*program)();
    int signal;
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

const auto buildmark = &BuildmarkProgram::instance;
const auto vernick = &VernickProgram::instance;

const SignalCase cases[] = {
    {"BuildmarkSIGHUP", buildmark, SIGHUP},   {"BuildmarkSIGINT", buildmark, SIGINT},
    {"BuildmarkSIGTERM", buildmark, SIGTERM}, {"VernickSIGHUP", vernick, SIGHUP},
    {"VernickSIGINT", vernick, SIGINT},       {"VernickSIGTERM", vernick, SIGTERM},
};

// When the signal comes: while a temporary reaches the disk, just after it was created, before the program
// can have locked it (a program with threads then may take the signal on another thread), or once the record
// is in place and the header not yet.
struct Moment {
    const char* name;
    const char* slowedCall;
    bool recordReplaced = false;
};

const Moment moments[] = {{"WhileSyncing", "fsync"}, {"AtCreation", "flock"}, {"BetweenTheFiles", "fsync", true}};

class SignalTest : public testing::TestWithParam<std::tuple<SignalCase, Moment>> {};

// launch with every call of slowedCall slowed down.
testsupport::Launch slowed(const testsupport::Launch& launch, const char* slowedCall) {
    testsupport::Launch slowedLaunch = preloaded(launch, SLOW_SYNC_PATH);
    slowedLaunch.env.push_back(std::string("SLOW_SYNC_AT=") + slowedCall);
    return slowedLaunch;
}

}  // namespace

TEST_P(SignalTest, RemovesTheTemporariesAndEndsAsTheSignalDoes) {
    const SignalCase& c = std::get<0>(GetParam());
    const Program& program = c.program();
    ScratchFolder folder;
    program.writeInitialFiles(folder);
    const FolderContents before = contentsOf(folder.path());

    const Moment& moment = std::get<1>(GetParam());
    testsupport::ChildProcess run(slowed(program.launch(folder.path()), moment.slowedCall));
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    const auto due = [&] {
        return moment.recordReplaced ? contentsOf(folder.path()).at(program.recordFile) != before.at(program.recordFile)
                                     : holdsTemporary(folder.path());
    };
    bool writing = false;
    while (!(writing = due()) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(writing) << "the moment never came";
    run.sendSignal(c.signal);
    const int status = run.wait().status;
    EXPECT_EQ(status, -c.signal) << "status " << status;

    // Caught while a file was on its way to disk: both files the old ones or exactly the new ones, and nothing
    // else.
    const FolderContents after = contentsOf(folder.path());
    const bool recordKept = after.at(program.recordFile) == before.at(program.recordFile);
    const bool headerKept = after.at(program.headerFile) == before.at(program.headerFile);
    if (!recordKept) {
        EXPECT_EQ(program.recordCounter(folder.read(program.recordFile)), program.initialCounter + 1);
    }
    EXPECT_EQ(headerKept, recordKept) << "one file was replaced without the other";
    if (!headerKept) {
        EXPECT_EQ(program.headerCounter(folder.read(program.headerFile)), program.initialCounter + 1);
    }
    EXPECT_EQ(after.size(), 2u) << "a temporary was left";
}

// A header written in place may wait for its reader as long as that likes: a signal ends the run meanwhile,
// after the record is in place, with nothing left behind.
TEST(WaitingHeaderTest, EndsAtASignal) {
    for (const Program* program : {&BuildmarkProgram::instance(), &VernickProgram::instance()}) {
        SCOPED_TRACE(program->name);
        ScratchFolder folder;
        program->writeInitialFiles(folder);
        const std::string header = folder.file(program->headerFile);
        std::filesystem::remove(header);
        ASSERT_EQ(mkfifo(header.c_str(), 0644), 0);
        // A reader that never reads, and a pipe already full: the header's write waits.
        const int reader = open(header.c_str(), O_RDONLY | O_NONBLOCK);
        const int writer = open(header.c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        ASSERT_GE(writer, 0);
        const std::string block(4096, 'x');
        while (write(writer, block.data(), block.size()) > 0) {
        }
        const std::string before = folder.read(program->recordFile);
        testsupport::ChildProcess run(program->launch(folder.path()));
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (folder.read(program->recordFile) == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(100ms);
        run.sendSignal(SIGTERM);
        EXPECT_EQ(run.wait().status, -SIGTERM);
        EXPECT_EQ(program->recordCounter(folder.read(program->recordFile)), program->initialCounter + 1);
        EXPECT_EQ(contentsOf(folder.path()).size(), 2u) << "a temporary was left";
        close(writer);
        close(reader);
    }
}

TEST(ClosedOutputTest, StopsNoRun) {
    for (const Program* program : {&BuildmarkProgram::instance(), &VernickProgram::instance()}) {
        SCOPED_TRACE(program->name);
        ScratchFolder folder;
        // Buildmark reports the missing keys of an empty configuration; Vernick prints its logo line.
        folder.write(program->recordFile, program->name == "Buildmark" ? "" : program->initialRecord);
        testsupport::Launch launch = program->launch(folder.path());
        // Both output streams go into a pipe whose reader is gone by the time the program writes.
        std::vector<std::string> args{"bash", "-c", "set -o pipefail; { sleep 0.2; \"$@\"; } 2>&1 | true", "bash"};
        args.insert(args.end(), launch.args.begin(), launch.args.end());
        launch.args = args;
        const testsupport::Finished run = testsupport::runToEnd(launch);
        EXPECT_EQ(run.status, 0);
        const long long expected = program->name == "Buildmark" ? 1 : program->initialCounter + 1;
        EXPECT_EQ(program->recordCounter(folder.read(program->recordFile)), expected);
        EXPECT_EQ(program->headerCounter(folder.read(program->headerFile)), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, SignalTest,
                         testing::Combine(testing::ValuesIn(cases), testing::ValuesIn(moments)),
                         [](const testing::TestParamInfo<std::tuple<SignalCase, Moment>>& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });
