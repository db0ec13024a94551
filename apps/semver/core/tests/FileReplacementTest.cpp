// Both of Vernick's files are replaced through its writer, whose promises (modes, owners, links, FIFOs, names,
// dead runs' temporaries) are one table run against both programs' writers in the fault suite. Here are the
// files' own: a failure keeps the old file, says why in each file's words and leaves no temporary behind.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "FailureLines.h"
#include "Outcome.h"
#include "ScratchFolder.h"
#include "fileStatus.h"
#include "systemReasons.h"
#include "core/HeaderFile.h"
#include "core/SemVer.h"
#include "core/XmlFile.h"

using testsupport::ScratchFolder;

using core::semver::HeaderFile;
using core::semver::SemVer;
using core::semver::XmlFile;

namespace {

struct Writer {
    const char* name;
    const char* fileName;
    void (*write)(SemVer& record, const std::string& path);
    const char* firstLine;                                  // how a written file starts
    std::string (*failureLine)(const std::string& reason);  // what a failure writes on stderr
    std::string (*thrown)(const std::string& reason);       // the message a failure throws
};

void PrintTo(const Writer& writer, std::ostream* out) { *out << writer.name; }

const Writer writers[] = {
    {"XmlFile", "version.xml", [](SemVer& record, const std::string& path) { XmlFile(&record).save(path); },
     "<Zyl_semver Version=\"1.0.0\">\n", xmlNotSavedFor,
     [](const std::string&) { return std::string("unable to save version file"); }},
    {"HeaderFile", "version.h", [](SemVer& record, const std::string& path) { HeaderFile(&record).write(path); },
     "// File created automatically. Do not modify it.\n", [](const std::string&) { return std::string(); },
     [](const std::string& reason) { return "unable to create header file: " + reason; }},
};

const std::string oldContent = "old content\n";

class FileReplacement : public testing::TestWithParam<Writer> {
protected:
    // Runs the writer on path; what it threw and wrote on stderr.
    Outcome write(const std::string& path) {
        return outcomeOf([&] { GetParam().write(record, path); });
    }

    // For a death test's child, whose stderr is captured already: writes path; the message thrown, if any.
    std::string writeInChild(const std::string& path) {
        try {
            GetParam().write(record, path);
        } catch (const std::exception& error) {
            return error.what();
        }
        return {};
    }

    // For a death test's child: writes path and exits 1 after printing the message thrown, 0 otherwise.
    [[noreturn]] void writeAndExit(const std::string& path) {
        const std::string thrown = writeInChild(path);
        if (thrown.empty()) std::_Exit(0);
        std::cerr << "thrown: " << thrown << std::endl;
        std::_Exit(1);
    }

    // For a death test's child: writes the file where no file may grow beyond 200 bytes, which is more than
    // the child prints on stderr (captured in a file) and less than either writer writes.
    [[noreturn]] void writeUnderSizeLimit() {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{200, 200};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
        writeAndExit(folder.file(name()));
    }

    // For a death test's child: writes the file as a user who may write the folder but not the file.
    // Root may write anything, so root's child becomes nobody.
    [[noreturn]] void writeAsAnotherUser() {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(2);
        if (!writeInChild(folder.file("control")).empty()) std::_Exit(3);
        writeAndExit(folder.file(name()));
    }

    // What a death test's child prints when the write fails for the system's reason.
    std::string failurePattern(const std::string& reason) const {
        return GetParam().failureLine(reason) + "thrown: " + GetParam().thrown(reason);
    }

    bool startsAsWritten(const std::string& content) const { return content.rfind(GetParam().firstLine, 0) == 0; }

    const char* name() const { return GetParam().fileName; }

    ScratchFolder folder;
    SemVer record;
};

}  // namespace

TEST_P(FileReplacement, ReplacesAndKeepsTheMode) {
    folder.write(name(), oldContent);
    ASSERT_EQ(0, chmod(folder.file(name()).c_str(), 0640));
    const Outcome outcome = write(folder.file(name()));
    EXPECT_EQ("", outcome.thrown);
    EXPECT_TRUE(startsAsWritten(folder.read(name())));
    EXPECT_EQ(0640u, permissions(folder.file(name())));
    EXPECT_EQ(std::vector<std::string>{name()}, folder.names());
}

TEST_P(FileReplacement, MissingFolderFailsAndCreatesNothing) {
    const Outcome outcome = write(folder.file("missing/") + name());
    EXPECT_EQ(GetParam().thrown(reasons::missing), outcome.thrown);
    EXPECT_EQ(GetParam().failureLine(reasons::missing), outcome.errorStream);
    EXPECT_TRUE(folder.names().empty());
}

TEST_P(FileReplacement, FolderInTheWayIsLeftAlone) {
    ASSERT_TRUE(std::filesystem::create_directory(folder.file(name())));
    EXPECT_EQ(GetParam().thrown(reasons::isAFolder), write(folder.file(name())).thrown);
    EXPECT_EQ(std::vector<std::string>{name()}, folder.names());
}

TEST_P(FileReplacement, WriteErrorKeepsTheOldFile) {
    folder.write(name(), oldContent);
    EXPECT_EXIT(writeUnderSizeLimit(), testing::ExitedWithCode(1), failurePattern(reasons::tooLarge));
    EXPECT_EQ(oldContent, folder.read(name()));
    EXPECT_EQ(std::vector<std::string>{name()}, folder.names());
}

TEST_P(FileReplacement, ReadOnlyFileIsLeftAlone) {
    folder.write(name(), oldContent);
    ASSERT_EQ(0, chmod(folder.file(name()).c_str(), 0444));
    ASSERT_EQ(0, chmod(folder.path().c_str(), 0777));
    EXPECT_EXIT(writeAsAnotherUser(), testing::ExitedWithCode(1), failurePattern(reasons::denied));
    EXPECT_EQ(oldContent, folder.read(name()));
    EXPECT_EQ(0444u, permissions(folder.file(name())));
    EXPECT_EQ((std::vector<std::string>{"control", name()}), folder.names());
}

TEST_P(FileReplacement, LinkLoopFails) {
    ASSERT_EQ(0, symlink("loop", folder.file(name()).c_str()));
    ASSERT_EQ(0, symlink(name(), folder.file("loop").c_str()));
    EXPECT_EQ(GetParam().thrown(reasons::linkLoop), write(folder.file(name())).thrown);
    EXPECT_EQ((std::vector<std::string>{"loop", name()}), folder.names());
}

INSTANTIATE_TEST_SUITE_P(Writers, FileReplacement, testing::ValuesIn(writers),
                         [](const testing::TestParamInfo<Writer>& info) { return std::string(info.param.name); });
