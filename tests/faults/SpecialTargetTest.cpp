// A header whose place holds no regular file is written into it as a shell's redirection would be: a FIFO
// with a reader, a character device, standard output into a pipe. A header named as a stream the run was
// given (/dev/stdout, /dev/fd/N), or linked to such a name, is written through that stream where it stands:
// appended to a build log that standard output appends to, into a deleted file that descriptor 3 still holds.
// The device, FIFO or log stays what it was, nothing is created; the record is raised as usual; no temporary
// is left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>

#include "BuildmarkProgram.h"
#include "FolderContents.h"
#include "VernickProgram.h"

using testsupport::contentsOf;
using testsupport::FolderContents;
using testsupport::ScratchFolder;

namespace {

namespace fs = std::filesystem;

enum class Target { fifo, characterDevice, standardOutput, appendedLog, deletedFile };

struct SpecialCase {
    const char* name;
    const Program& (*program)();
    Target target;
    bool named = false;  // the stream's name given with -o (Buildmark), rather than the header linked to it
};

void PrintTo(const SpecialCase& c, std::ostream* out) { *out << c.name; }

const auto buildmark = &BuildmarkProgram::instance;
const auto vernick = &VernickProgram::instance;

const SpecialCase cases[] = {
    {"BuildmarkHeaderIsAFifo", buildmark, Target::fifo},
    {"BuildmarkHeaderIsACharacterDevice", buildmark, Target::characterDevice},
    {"BuildmarkHeaderIsStandardOutputIntoAPipe", buildmark, Target::standardOutput},
    {"VernickHeaderIsAFifo", vernick, Target::fifo},
    {"VernickHeaderIsACharacterDevice", vernick, Target::characterDevice},
    {"VernickHeaderIsStandardOutputIntoAPipe", vernick, Target::standardOutput},
    {"BuildmarkHeaderIsStandardOutputAppendedToALog", buildmark, Target::appendedLog, true},
    {"BuildmarkHeaderIsDescriptor3OfADeletedFile", buildmark, Target::deletedFile, true},
    {"VernickHeaderLinksToStandardOutputAppendedToALog", vernick, Target::appendedLog},
    {"VernickHeaderLinksToDescriptor3OfADeletedFile", vernick, Target::deletedFile},
};

// What a build log holds before the run appends to it.
const std::string earlierLog = "[1/3] Compiling main.c\n[2/3] Compiling util.c\n";

// launch run by bash with script ahead of it, "$@" standing for the program and its arguments.
void throughShell(testsupport::Launch& launch, const std::string& script) {
    std::vector<std::string> args{"bash", "-c", script, "bash"};
    args.insert(args.end(), launch.args.begin(), launch.args.end());
    launch.args = args;
}

class SpecialTargetTest : public testing::TestWithParam<SpecialCase> {};

// The lines the program writes on standard output before its files, with no file written there.
std::string ownOutput(const Program& program) {
    ScratchFolder folder;
    folder.write(program.recordFile, program.initialRecord);
    return testsupport::runToEnd(program.launch(folder.path())).out;
}

}  // namespace

TEST_P(SpecialTargetTest, IsWrittenInPlaceAndStaysWhatItWas) {
    const SpecialCase& c = GetParam();
    const Program& program = c.program();
    ScratchFolder folder;
    folder.write(program.recordFile, program.initialRecord);
    const std::string header = folder.path() + "/" + program.headerFile;
    std::string received;
    int reader = -1;
    testsupport::Launch launch = program.launch(folder.path());
    switch (c.target) {
        case Target::fifo:
            ASSERT_EQ(mkfifo(header.c_str(), 0644), 0);
            // The reader is there before the run; the header fits in the FIFO's buffer until it reads.
            reader = open(header.c_str(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(reader, 0);
            break;
        case Target::characterDevice:
            if (geteuid() != 0) GTEST_SKIP() << "only root may make a device node";
            // The null device, made in the scratch folder so that the system's own stays out of reach.
            ASSERT_EQ(mknod(header.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
            break;
        case Target::standardOutput:
            fs::create_symlink("/dev/stdout", header);
            // The program's output goes into a pipe, through cat to the captured output.
            throughShell(launch, "set -o pipefail; \"$@\" | cat");
            break;
        case Target::appendedLog:
            folder.write("build.log", earlierLog);
            throughShell(launch, "\"$@\" >> build.log");
            break;
        case Target::deletedFile:
            // Descriptor 4 reads back what the run wrote into the file once it is gone from the folder.
            throughShell(launch,
                         "exec 3> deleted.h 4< deleted.h; rm deleted.h; \"$@\"; status=$?; cat <&4; exit $status");
            break;
    }
    if (c.target == Target::appendedLog || c.target == Target::deletedFile) {
        const std::string stream = c.target == Target::appendedLog ? "/dev/stdout" : "/dev/fd/3";
        if (c.named) {
            launch.args.insert(launch.args.end(), {"-o", stream});
        } else {
            fs::create_symlink(stream, header);
        }
    }
    const FolderContents before = contentsOf(folder.path());
    const testsupport::Finished run = testsupport::runToEnd(launch);
    if (reader >= 0) {
        char chunk[4096];
        for (ssize_t n; (n = read(reader, chunk, sizeof chunk)) > 0;)
            received.append(chunk, static_cast<std::size_t>(n));
        close(reader);
    }
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::string own = ownOutput(program);
    if (c.target == Target::standardOutput || c.target == Target::deletedFile) {
        ASSERT_EQ(run.out.compare(0, own.size(), own), 0) << run.out;
        received = run.out.substr(own.size());
    }
    if (c.target == Target::appendedLog) {
        EXPECT_EQ(run.out, "");
        const std::string log = folder.read("build.log");
        ASSERT_EQ(log.compare(0, earlierLog.size() + own.size(), earlierLog + own), 0) << log;
        received = log.substr(earlierLog.size() + own.size());
    }
    if (c.target != Target::characterDevice) {
        EXPECT_EQ(program.headerCounter(received), program.initialCounter + 1) << received;
    }
    EXPECT_EQ(program.recordCounter(folder.read(program.recordFile)), program.initialCounter + 1);
    FolderContents after = contentsOf(folder.path());
    after[program.recordFile] = before.at(program.recordFile);
    if (c.target == Target::appendedLog) after["build.log"] = before.at("build.log");
    EXPECT_EQ(after, before);
}

// A descriptor that the run was not given names no stream, even where the program has opened one of its own
// (its lock, its folders, its temporaries): the header is refused and both files stay as they were.
TEST(OwnDescriptorTest, IsNoStreamTheRunWasGiven) {
    for (const Program* program : {&BuildmarkProgram::instance(), &VernickProgram::instance()}) {
        for (int number = 3; number < 10; ++number) {
            // One that this test holds open across exec is given to the run.
            const int flags = fcntl(number, F_GETFD);
            if (flags >= 0 && (flags & FD_CLOEXEC) == 0) continue;
            const std::string stream = "/dev/fd/" + std::to_string(number);
            SCOPED_TRACE(program->name + " " + stream);
            ScratchFolder folder;
            program->writeInitialFiles(folder);
            testsupport::Launch launch = program->launch(folder.path());
            if (program->name == "Buildmark") {
                launch.args.insert(launch.args.end(), {"-o", stream});
            } else {
                fs::remove(folder.file(program->headerFile));
                fs::create_symlink(stream, folder.file(program->headerFile));
            }
            const FolderContents before = contentsOf(folder.path());
            const testsupport::Finished run = testsupport::runToEnd(launch);
            EXPECT_EQ(run.status, 255) << run.err;
            EXPECT_NE(run.err.find("write header file: "), std::string::npos) << run.err;
            EXPECT_EQ(contentsOf(folder.path()), before);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, SpecialTargetTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<SpecialCase>& info) { return std::string(info.param.name); });
