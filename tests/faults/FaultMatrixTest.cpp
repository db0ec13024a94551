// Each program against each way its two files can fail to be written: a full disk, a read-only file, a
// missing or unwritable folder, a folder in the file's place, a header that is the run's input or a full
// device, an empty name, links, names of 255 bytes and a record that starts with a byte-order mark. Whatever happens,
// each file is either the old one or exactly the new one, the counter never goes backwards and no temporary is left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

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

namespace fs = std::filesystem;

// What a run leaves of one file.
enum class After {
    kept,       // the file, folder or link as it was
    raised,     // exactly as the program writes it, with the counter one above the first record's
    restarted,  // exactly as the program writes it, counting from a record of defaults
};

// Turns a folder that holds both files as the program wrote them into one where the fault lies in wait.
using Fault = std::function<void(const ScratchFolder& folder, const Program& program, RunSettings& settings)>;

struct FaultCase {
    const char* name;
    const Program& (*program)();
    Fault fault;
    int status;
    std::string err;
    After record;
    After header;
    bool dialog = false;           // the run cannot load its record, so it shows its dialog, which the test accepts
    const char* backup = nullptr;  // where the run keeps the record as it was before it replaces it
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

const auto buildmark = &BuildmarkProgram::instance;
const auto vernick = &VernickProgram::instance;

using FileOf = const std::string Program::*;
const FileOf record = &Program::recordFile;
const FileOf header = &Program::headerFile;

// A file size limit below the record, so that its write fails; the captured outputs, files too, still fit.
Fault diskFullForRecord() {
    return [](const ScratchFolder&, const Program& program, RunSettings& settings) {
        settings.fileSizeLimit = static_cast<long>(program.initialRecord.size()) - 16;
        ASSERT_GT(settings.fileSizeLimit, 128);
    };
}

// A file size limit that takes the new record but not the header.
Fault diskFullForHeader() {
    return [](const ScratchFolder&, const Program& program, RunSettings& settings) {
        settings.fileSizeLimit = static_cast<long>(program.initialRecord.size()) + 16;
        ASSERT_LT(settings.fileSizeLimit, static_cast<long>(program.initialHeader.size()));
    };
}

// Under root, gives the folder and both files to the ordinary user that the run becomes.
void ownedByNobody(const ScratchFolder& folder, const Program& program) {
    if (geteuid() != 0) return;
    for (const std::string& name : {std::string(), program.recordFile, program.headerFile})
        ASSERT_EQ(chown(folder.file(name).c_str(), 65534, 65534), 0) << name;
}

// The run as an ordinary user who owns the folder and both files, one of them with these permissions.
Fault withMode(FileOf file, mode_t mode) {
    return [file, mode](const ScratchFolder& folder, const Program& program, RunSettings& settings) {
        ownedByNobody(folder, program);
        ASSERT_EQ(chmod(folder.file(program.*file).c_str(), mode), 0);
        settings.unprivileged = true;
    };
}

Fault readOnly(FileOf file) { return withMode(file, 0444); }

// A file that the user may write but not read: it cannot be loaded, nor copied.
Fault writeOnly(FileOf file) { return withMode(file, 0200); }

// The run as an ordinary user who owns the folder and both files, and may write the files but not the folder:
// they could be written in place, but not replaced whole.
Fault writableFilesInReadOnlyFolder() {
    return [](const ScratchFolder& folder, const Program& program, RunSettings& settings) {
        ownedByNobody(folder, program);
        ASSERT_EQ(chmod(folder.path().c_str(), 0555), 0);
        settings.unprivileged = true;
    };
}

// Why a writable file in a folder that may not be written is not replaced.
const std::string folderNotWritable = "the folder must be writable for the file to be replaced safely";

// The run as an ordinary user in a folder that holds both files but where that user may create nothing.
Fault unwritableFolder() {
    return [](const ScratchFolder& folder, const Program&, RunSettings& settings) {
        ASSERT_EQ(chmod(folder.path().c_str(), 0555), 0);
        settings.unprivileged = true;
    };
}

// The command line's arguments, which name a file where it cannot be.
Fault withArguments(std::vector<std::string> arguments) {
    return [arguments](const ScratchFolder&, const Program&, RunSettings& settings) { settings.arguments = arguments; };
}

// The file is a link into a folder that does not exist.
Fault linkIntoMissingFolder(FileOf file) {
    return [file](const ScratchFolder& folder, const Program& program, RunSettings&) {
        const std::string name = program.*file;
        fs::remove(folder.file(name));
        fs::create_symlink("missing/" + name, folder.file(name));
    };
}

// The file is a link to a stream or device: for a header one that it cannot be written to (the run's input,
// open only for reading, or a device that takes no bytes, which only writing finds); for a record, a stream,
// which is no file to lock or replace.
Fault linkTo(FileOf file, const char* where) {
    return [file, where](const ScratchFolder& folder, const Program& program, RunSettings&) {
        fs::remove(folder.file(program.*file));
        fs::create_symlink(where, folder.file(program.*file));
    };
}

// The run as an ordinary user who owns the folder and both files, the header a link to a new file in a
// folder where that user may create nothing.
Fault headerIntoUnwritableFolder() {
    return [](const ScratchFolder& folder, const Program& program, RunSettings& settings) {
        ownedByNobody(folder, program);
        fs::create_directory(folder.file("shut"));
        ASSERT_EQ(chmod(folder.file("shut").c_str(), 0555), 0);
        fs::remove(folder.file(program.headerFile));
        fs::create_symlink("shut/" + program.headerFile, folder.file(program.headerFile));
        settings.unprivileged = true;
    };
}

Fault folderInPlaceOf(FileOf file) {
    return [file](const ScratchFolder& folder, const Program& program, RunSettings&) {
        fs::remove(folder.file(program.*file));
        fs::create_directory(folder.file(program.*file));
    };
}

// A FIFO that nobody writes: a reader that opened it would wait for ever.
Fault fifoInPlaceOf(FileOf file) {
    return [file](const ScratchFolder& folder, const Program& program, RunSettings&) {
        fs::remove(folder.file(program.*file));
        ASSERT_EQ(mkfifo(folder.file(program.*file).c_str(), 0644), 0);
    };
}

// A record that does not load, in a folder where the user may create nothing: no backup can be made.
Fault brokenRecordInUnwritableFolder() {
    return [](const ScratchFolder& folder, const Program& program, RunSettings& settings) {
        folder.write(program.recordFile, program.initialRecord.substr(0, program.initialRecord.size() / 2));
        unwritableFolder()(folder, program, settings);
    };
}

// Both files moved into a subfolder, each replaced by a link to it, relative or absolute.
Fault links(bool absolute) {
    return [absolute](const ScratchFolder& folder, const Program& program, RunSettings&) {
        fs::create_directory(folder.file("real"));
        for (const std::string& name : {program.recordFile, program.headerFile}) {
            fs::rename(folder.file(name), folder.file("real/" + name));
            fs::create_symlink(absolute ? folder.file("real/" + name) : "real/" + name, folder.file(name));
        }
    };
}

// Each file moved to a name of 255 bytes, the longest a file system takes, and replaced by a link to it.
Fault longNames() {
    return [](const ScratchFolder& folder, const Program& program, RunSettings&) {
        for (const std::string& name : {program.recordFile, program.headerFile}) {
            const std::string longName(255, name.back());
            fs::rename(folder.file(name), folder.file(longName));
            fs::create_symlink(longName, folder.file(name));
        }
    };
}

// The record as a Windows editor saves it: a UTF-8 byte-order mark first, and CR LF line ends or LF.
Fault byteOrderMark(bool crlf) {
    return [crlf](const ScratchFolder& folder, const Program& program, RunSettings&) {
        std::string record = "\xEF\xBB\xBF";
        for (const char c : program.initialRecord)
            record += crlf && c == '\n' ? std::string("\r\n") : std::string(1, c);
        folder.write(program.recordFile, record);
    };
}

// Whatever fails is found before either file is replaced: no raise goes without its header, and no header
// without its raise; but a header written in place, whose writes alone tell whether it takes them.
const FaultCase cases[] = {
    {"BuildmarkConfOnFullDisk", buildmark, diskFullForRecord(), 255, confNotWrittenFor(reasons::tooLarge), After::kept,
     After::kept},
    {"BuildmarkHeaderOnFullDisk", buildmark, diskFullForHeader(), 255, headerNotWrittenFor(reasons::tooLarge),
     After::kept, After::kept},
    {"BuildmarkConfReadOnly", buildmark, readOnly(record), 255, confNotWrittenFor(reasons::denied), After::kept,
     After::kept},
    {"BuildmarkHeaderReadOnly", buildmark, readOnly(header), 255, headerNotWrittenFor(reasons::denied), After::kept,
     After::kept},
    {"BuildmarkWritableFilesInReadOnlyFolder", buildmark, writableFilesInReadOnlyFolder(), 255,
     confNotWrittenFor(folderNotWritable), After::kept, After::kept},
    {"BuildmarkConfInMissingFolder", buildmark, withArguments({"-i", "-f", "missing/appVersion.conf"}), 255,
     confNotRead, After::kept, After::kept},
    {"BuildmarkHeaderInMissingFolder", buildmark, withArguments({"-i", "-o", "missing/appVersion.h"}), 255,
     headerNotWrittenFor(reasons::missing), After::kept, After::kept},
    {"BuildmarkHeaderNamedEmpty", buildmark, withArguments({"-i", "-o", ""}), 255,
     headerNotWrittenFor(reasons::missing), After::kept, After::kept},
    {"BuildmarkHeaderIsTheInput", buildmark, linkTo(header, "/dev/stdin"), 255,
     headerNotWrittenFor(reasons::badDescriptor), After::kept, After::kept},
    // Written in place after the record, as a file would be, so that no number goes out twice.
    {"BuildmarkHeaderIsAFullDevice", buildmark, linkTo(header, "/dev/full"), 255,
     headerNotWrittenFor(reasons::diskFull), After::raised, After::kept},
    {"BuildmarkNewHeaderInUnwritableFolder", buildmark, headerIntoUnwritableFolder(), 255,
     headerNotWrittenFor(reasons::denied), After::kept, After::kept},
    {"BuildmarkConfIsAFolder", buildmark, folderInPlaceOf(record), 255, confNotRegular, After::kept, After::kept},
    {"BuildmarkConfIsAFifo", buildmark, fifoInPlaceOf(record), 255, confNotRegular, After::kept, After::kept},
    {"BuildmarkConfIsAStream", buildmark, linkTo(record, "/dev/stdin"), 255, confNotRegular, After::kept, After::kept},
    {"BuildmarkHeaderIsAFolder", buildmark, folderInPlaceOf(header), 255, headerNotWrittenFor(reasons::isAFolder),
     After::kept, After::kept},
    {"BuildmarkRelativeLinks", buildmark, links(false), 0, "", After::raised, After::raised},
    {"BuildmarkAbsoluteLinks", buildmark, links(true), 0, "", After::raised, After::raised},
    {"BuildmarkLongNames", buildmark, longNames(), 0, "", After::raised, After::raised},
    {"BuildmarkByteOrderMarkLF", buildmark, byteOrderMark(false), 0, "", After::raised, After::raised},
    {"BuildmarkByteOrderMarkCRLF", buildmark, byteOrderMark(true), 0, "", After::raised, After::raised},

    {"VernickXmlOnFullDisk", vernick, diskFullForRecord(), 255,
     xmlNotSavedFor(reasons::tooLarge) + versionHeaderNotWrittenFor(reasons::tooLarge), After::kept, After::kept},
    {"VernickHeaderOnFullDisk", vernick, diskFullForHeader(), 255, versionHeaderNotWrittenFor(reasons::tooLarge),
     After::kept, After::kept},
    {"VernickXmlReadOnly", vernick, readOnly(record), 255, xmlNotSavedFor(reasons::denied), After::kept, After::kept},
    {"VernickHeaderReadOnly", vernick, readOnly(header), 255, versionHeaderNotWrittenFor(reasons::denied), After::kept,
     After::kept},
    {"VernickUnwritableFolder", vernick, unwritableFolder(), 255,
     xmlNotSavedFor(reasons::denied) + versionHeaderNotWrittenFor(reasons::denied), After::kept, After::kept},
    {"VernickWritableFilesInReadOnlyFolder", vernick, writableFilesInReadOnlyFolder(), 255,
     xmlNotSavedFor(folderNotWritable) + versionHeaderNotWrittenFor(folderNotWritable), After::kept, After::kept},
    {"VernickHeaderInMissingFolder", vernick, linkIntoMissingFolder(header), 255,
     versionHeaderNotWrittenFor(reasons::missing), After::kept, After::kept},
    // What is no regular file is neither read nor replaced: the run ends before its dialog.
    {"VernickXmlIsAFolder", vernick, folderInPlaceOf(record), 255, xmlNotARegularFile, After::kept, After::kept},
    {"VernickXmlIsAFifo", vernick, fifoInPlaceOf(record), 255, xmlNotARegularFile, After::kept, After::kept},
    {"VernickXmlIsAStream", vernick, linkTo(record, "/dev/stdin"), 255, xmlNotARegularFile, After::kept, After::kept},
    // A file that may not be read is moved aside, which needs no read; the new one starts from the defaults.
    {"VernickXmlWriteOnly", vernick, writeOnly(record), 0,
     xmlUnreadableFor(reasons::denied) + backupKept("version.xml.bak"), After::restarted, After::restarted, true,
     "version.xml.bak"},
    {"VernickNoBackupNoSave", vernick, brokenRecordInUnwritableFolder(), 255,
     xmlNotLoadedFor("version.xml line 1: XML_ERROR_PARSING") + backupNotKept +
         versionHeaderNotWrittenFor(reasons::denied),
     After::kept, After::kept, true},
    {"VernickHeaderIsTheInput", vernick, linkTo(header, "/dev/stdin"), 255,
     versionHeaderNotWrittenFor(reasons::badDescriptor), After::kept, After::kept},
    {"VernickHeaderIsAFullDevice", vernick, linkTo(header, "/dev/full"), 255,
     versionHeaderNotWrittenFor(reasons::diskFull), After::raised, After::kept},
    {"VernickNewHeaderInUnwritableFolder", vernick, headerIntoUnwritableFolder(), 255,
     versionHeaderNotWrittenFor(reasons::denied), After::kept, After::kept},
    {"VernickHeaderIsAFolder", vernick, folderInPlaceOf(header), 255, versionHeaderNotWrittenFor(reasons::isAFolder),
     After::kept, After::kept},
    {"VernickRelativeLinks", vernick, links(false), 0, "", After::raised, After::raised},
    {"VernickAbsoluteLinks", vernick, links(true), 0, "", After::raised, After::raised},
    {"VernickLongNames", vernick, longNames(), 0, "", After::raised, After::raised},
    {"VernickByteOrderMarkLF", vernick, byteOrderMark(false), 0, "", After::raised, After::raised},
    {"VernickByteOrderMarkCRLF", vernick, byteOrderMark(true), 0, "", After::raised, After::raised},
};

class FaultMatrixTest : public testing::TestWithParam<FaultCase> {};

// The path, relative to folder, of the file that name finally points to.
std::string realName(const ScratchFolder& folder, const std::string& name) {
    const fs::path base = fs::weakly_canonical(folder.path());
    return fs::relative(fs::weakly_canonical(folder.file(name)), base).string();
}

}  // namespace

TEST_P(FaultMatrixTest, LeavesEachFileOldOrExactlyNew) {
    const FaultCase& c = GetParam();
    const Program& program = c.program();
    ScratchFolder folder;
    program.writeInitialFiles(folder);
    RunSettings settings;
    c.fault(folder, program, settings);
    if (HasFatalFailure()) return;
    const FolderContents before = contentsOf(folder.path());

    testsupport::ChildProcess run(program.launch(folder.path(), settings));
    if (c.dialog) {
        const std::string window = VernickProgram::openDialog();
        ASSERT_FALSE(window.empty()) << "no dialog: " << run.err();
        VernickProgram::accept(window);
    }
    EXPECT_EQ(run.wait().status, c.status);
    EXPECT_EQ(run.err(), c.err);

    FolderContents after = contentsOf(folder.path());
    const struct {
        const std::string& name;
        After expected;
        std::optional<long long> (Program::*counter)(const std::string&) const;
    } files[] = {{program.recordFile, c.record, &Program::recordCounter},
                 {program.headerFile, c.header, &Program::headerCounter}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        if (file.expected == After::kept) continue;
        const long long counter = file.expected == After::raised ? program.initialCounter + 1 : 1;
        EXPECT_EQ((program.*file.counter)(folder.read(file.name)), counter);
        // Left out of the comparison below, which finds every other change.
        const std::string written = realName(folder, file.name);
        ASSERT_EQ(before.count(written), 1u) << written;
        after[written] = before.at(written);
    }
    if (c.backup) {
        EXPECT_EQ(after[c.backup], before.at(program.recordFile));
        after.erase(c.backup);
    }
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrixTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });
