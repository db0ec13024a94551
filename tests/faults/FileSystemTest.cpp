// Each program on file systems that refuse the write as a real machine's do: a tmpfs with no space left, and a
// project folder bind-mounted read-only (as a container mounts a source tree). Every run fails with its lines
// on stderr and status 255, and leaves the folder exactly as it was, with no temporary.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "BuildmarkProgram.h"
#include "FailureLines.h"
#include "FolderContents.h"
#include "VernickProgram.h"
#include "buildmarkRun.h"
#include "systemReasons.h"

using testsupport::contentsOf;
using testsupport::FolderContents;
using testsupport::ScratchFolder;

namespace {

enum class FileSystem { fullTmpfs, readOnlyBind };

struct FileSystemCase {
    const char* name;
    const Program& (*program)();
    FileSystem fileSystem;
    std::string err;
};

void PrintTo(const FileSystemCase& c, std::ostream* out) { *out << c.name; }

const auto buildmark = &BuildmarkProgram::instance;
const auto vernick = &VernickProgram::instance;

// Each line names the system's reason; Vernick tries the header too, which fails the same way.
const FileSystemCase cases[] = {
    {"BuildmarkOnAFullTmpfs", buildmark, FileSystem::fullTmpfs, confNotWrittenFor(reasons::diskFull)},
    {"BuildmarkOnAReadOnlyBindMount", buildmark, FileSystem::readOnlyBind, confNotWrittenFor(reasons::readOnly)},
    {"VernickOnAFullTmpfs", vernick, FileSystem::fullTmpfs,
     xmlNotSavedFor(reasons::diskFull) + versionHeaderNotWrittenFor(reasons::diskFull)},
    {"VernickOnAReadOnlyBindMount", vernick, FileSystem::readOnlyBind,
     xmlNotSavedFor(reasons::readOnly) + versionHeaderNotWrittenFor(reasons::readOnly)},
};

class FileSystemTest : public testing::TestWithParam<FileSystemCase> {};

// A mount that is gone again, whatever the test's end.
class Mounted {
public:
    explicit Mounted(std::string point) : point(std::move(point)) {}
    Mounted(const Mounted&) = delete;
    Mounted& operator=(const Mounted&) = delete;
    virtual ~Mounted() { umount2(point.c_str(), MNT_DETACH); }

private:
    const std::string point;
};

// Fills the file system of folder until no byte more fits.
void fill(const std::string& folder) {
    std::ofstream filler(folder + "/filler", std::ios::binary);
    const std::string page(4096, 'x');
    while (filler.write(page.data(), static_cast<std::streamsize>(page.size())) && filler.flush()) {
    }
}

}  // namespace

TEST_P(FileSystemTest, FailsAndLeavesTheFolderAsItWas) {
    const FileSystemCase& c = GetParam();
    const Program& program = c.program();
    ScratchFolder outer;
    const std::string project = outer.file("project");
    ASSERT_EQ(mkdir(project.c_str(), 0755), 0);
    std::unique_ptr<Mounted> mounted;
    if (c.fileSystem == FileSystem::fullTmpfs) {
        if (mount("tmpfs", project.c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "no tmpfs may be mounted here: " << std::strerror(errno);
        mounted = std::make_unique<Mounted>(project);
        for (const auto& [name, text] : {std::pair(program.recordFile, program.initialRecord),
                                         std::pair(program.headerFile, program.initialHeader)})
            outer.write("project/" + name, text);
        fill(project);
    } else {
        const std::string source = outer.file("source");
        ASSERT_EQ(mkdir(source.c_str(), 0755), 0);
        outer.write("source/" + program.recordFile, program.initialRecord);
        outer.write("source/" + program.headerFile, program.initialHeader);
        if (mount(source.c_str(), project.c_str(), nullptr, MS_BIND, nullptr) != 0)
            GTEST_SKIP() << "no folder may be bind-mounted here: " << std::strerror(errno);
        mounted = std::make_unique<Mounted>(project);
        ASSERT_EQ(mount(nullptr, project.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
            << std::strerror(errno);
    }
    const FolderContents before = contentsOf(project);

    const testsupport::Finished run = testsupport::runToEnd(program.launch(project));
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(contentsOf(project), before);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, FileSystemTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<FileSystemCase>& info) {
                             return std::string(info.param.name);
                         });
