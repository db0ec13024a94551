// Both writers replace their file in one step: a failure at any point leaves the old file as it was and no
// temporary file behind; links, modes and owners survive a successful replace.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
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

TEST_P(FileReplacement, NewFileGetsTheUmaskMode) {
    const mode_t previous = umask(027);
    const Outcome outcome = write(folder.file(name()));
    umask(previous);
    EXPECT_EQ("", outcome.thrown);
    EXPECT_EQ(0640u, permissions(folder.file(name())));
}

TEST_P(FileReplacement, RootGivesTheFileBackToItsOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give files to others";
    folder.write(name(), oldContent);
    ASSERT_EQ(0, chown(folder.file(name()).c_str(), 65534, 65534));
    EXPECT_EQ("", write(folder.file(name())).thrown);
    struct stat status {};
    ASSERT_EQ(0, stat(folder.file(name()).c_str(), &status));
    EXPECT_EQ(65534u, status.st_uid);
    EXPECT_EQ(65534u, status.st_gid);
}

TEST_P(FileReplacement, LinkStaysALinkToTheReplacedFile) {
    ASSERT_TRUE(std::filesystem::create_directory(folder.file("real")));
    folder.write("real/target", oldContent);
    ASSERT_EQ(0, symlink("real/target", folder.file(name()).c_str()));

    EXPECT_EQ("", write(folder.file(name())).thrown);
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file(name())));
    EXPECT_EQ("real/target", std::filesystem::read_symlink(folder.file(name())).string());
    EXPECT_TRUE(startsAsWritten(folder.read("real/target")));
    EXPECT_EQ(std::vector<std::string>{"target"}, folder.names("real"));
}

TEST_P(FileReplacement, DanglingLinkCreatesItsTarget) {
    ASSERT_EQ(0, symlink("target", folder.file(name()).c_str()));
    EXPECT_EQ("", write(folder.file(name())).thrown);
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file(name())));
    EXPECT_TRUE(startsAsWritten(folder.read("target")));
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

TEST_P(FileReplacement, AnyNameTheFileSystemTakesIsWritten) {
    for (const std::size_t length : {236, 237, 248, 255}) {
        SCOPED_TRACE(length);
        const std::string longName(length, 'n');
        EXPECT_EQ("", write(folder.file(longName)).thrown);
        EXPECT_TRUE(startsAsWritten(folder.read(longName)));
        EXPECT_EQ(std::vector<std::string>{longName}, folder.names());
        std::filesystem::remove(folder.file(longName));
    }
}

TEST_P(FileReplacement, FifoIsWrittenInPlace) {
    ASSERT_EQ(0, mkfifo(folder.file(name()).c_str(), 0644));
    std::string received;
    std::thread reader([&] {
        std::ifstream in(folder.file(name()), std::ios::binary);
        received.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    EXPECT_EQ("", write(folder.file(name())).thrown);
    reader.join();
    EXPECT_TRUE(startsAsWritten(received));
    EXPECT_TRUE(std::filesystem::is_fifo(folder.file(name())));
    EXPECT_EQ(std::vector<std::string>{name()}, folder.names());
}

TEST_P(FileReplacement, LinkLoopFails) {
    ASSERT_EQ(0, symlink("loop", folder.file(name()).c_str()));
    ASSERT_EQ(0, symlink(name(), folder.file("loop").c_str()));
    EXPECT_EQ(GetParam().thrown(reasons::linkLoop), write(folder.file(name())).thrown);
    EXPECT_EQ((std::vector<std::string>{"loop", name()}), folder.names());
}

TEST_P(FileReplacement, OnlyDeadRunsTemporariesOfTheFileAreRemoved) {
    folder.write(name(), oldContent);
    const pid_t dead = fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) std::_Exit(0);
    ASSERT_EQ(dead, waitpid(dead, nullptr, 0));
    const std::string deadPid = std::to_string(dead);
    const std::string prefix = "." + std::string(name()) + ".";
    // A pid that runs, this process's own too, proves nothing: in another pid namespace it is another's.
    const std::vector<std::string> removed{prefix + deadPid + ".Ab12cD", prefix + std::to_string(getpid()) + ".Ab12cD",
                                           prefix + std::to_string(getppid()) + ".Ab12cD"};
    // Locked by the writer that still makes it, no pid, a wrong tail or another file: no dead run of this
    // file left them.
    const std::string live = prefix + deadPid + ".Live01";
    const std::vector<std::string> kept{live, prefix + "x1.Ab12cD", prefix + deadPid + ".Ab1",
                                        ".other." + deadPid + ".Ab12cD"};
    for (const std::string& entry : removed) folder.write(entry, "left by a killed run");
    for (const std::string& entry : kept) folder.write(entry, "kept");
    const int writer = open(folder.file(live).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(0, flock(writer, LOCK_EX | LOCK_NB));
    EXPECT_EQ("", write(folder.file(name())).thrown);
    close(writer);
    std::vector<std::string> expected = kept;
    expected.push_back(name());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, folder.names());
}

INSTANTIATE_TEST_SUITE_P(Writers, FileReplacement, testing::ValuesIn(writers),
                         [](const testing::TestParamInfo<Writer>& info) { return std::string(info.param.name); });
