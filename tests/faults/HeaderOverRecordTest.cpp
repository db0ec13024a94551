// A header that is the record itself, through a symbolic or a hard link, would be written over the record
// it was made from and lose it: the run refuses it before anything is touched.
#include <gtest/gtest.h>
#include <unistd.h>

#include "BuildmarkProgram.h"
#include "FolderContents.h"
#include "VernickProgram.h"

using testsupport::contentsOf;
using testsupport::FolderContents;
using testsupport::ScratchFolder;

namespace {

// One row of the table: which program runs, how its header is tied to its record, and the refusal
// expected of it.
struct HeaderOverRecordCase {
    const char* name;
    const Program& (*program)();
    bool hardLink;
    // Looked for anywhere in stderr, so other lines may stand around it.
    const char* refusal;
};

void PrintTo(const HeaderOverRecordCase& c, std::ostream* out) { *out << c.name; }

const HeaderOverRecordCase cases[] = {
    {"BuildmarkSymbolicLink", &BuildmarkProgram::instance, false,
     "Unable to write header file: it is the configuration file\n"},
    {"BuildmarkHardLink", &BuildmarkProgram::instance, true,
     "Unable to write header file: it is the configuration file\n"},
    {"VernickSymbolicLink", &VernickProgram::instance, false,
     "unable to write header file: version.h is the same file as version.xml\n"},
    {"VernickHardLink", &VernickProgram::instance, true,
     "unable to write header file: version.h is the same file as version.xml\n"},
};

class HeaderOverRecordTest : public testing::TestWithParam<HeaderOverRecordCase> {};

}  // namespace

TEST_P(HeaderOverRecordTest, RefusesTheRunAndTouchesNothing) {
    const HeaderOverRecordCase& c = GetParam();
    // The table holds only the address of instance, so the program object is first asked for here,
    // when the test runs.
    const Program& program = c.program();
    ScratchFolder folder;
    folder.write(program.recordFile, program.initialRecord);
    const std::string record = folder.file(program.recordFile), header = folder.file(program.headerFile);
    // Neither call replaces an existing name, so the header must not be there yet. The symbolic
    // link holds the bare record name, which resolves from the link's own folder; the hard link
    // needs both full paths.
    ASSERT_EQ(c.hardLink ? link(record.c_str(), header.c_str()) : symlink(program.recordFile.c_str(), header.c_str()),
              0);
    // Taken once the link exists, so the comparison after the run covers both names.
    const FolderContents before = contentsOf(folder.path());

    const testsupport::Finished run = testsupport::runToEnd(program.launch(folder.path()));
    EXPECT_EQ(run.status, 255);
    EXPECT_NE(run.err.find(c.refusal), std::string::npos) << run.err;
    EXPECT_EQ(contentsOf(folder.path()), before);
    // The snapshot was read back from the folder; this compares the record with the text the test
    // itself wrote.
    EXPECT_EQ(folder.read(program.recordFile), program.initialRecord);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, HeaderOverRecordTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<HeaderOverRecordCase>& info) {
                             return std::string(info.param.name);
                         });
