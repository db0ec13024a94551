// The two programs keep writers of their own, and both keep one contract: each case below runs against
// both, so that where a user expects them to agree, they do.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <stdexcept>

#include "ScratchFolder.h"
#include "core/AtomicFile.h"
#include "zyl_toolsBox/atomicFile.h"

using testsupport::ScratchFolder;

namespace {

namespace fs = std::filesystem;

struct Writer {
    const char* name;
    bool (*replace)(const std::string& path, const std::string& content);
    void (*commitOneOfTwo)(const ScratchFolder& folder);
};

// Prepares, writes and commits with one program's writer; false when it throws.
template <class File>
bool replaceWith(const std::string& path, const std::string& content) {
    try {
        File file(path, "failed");
        file.write(content);
        file.commit();
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

// Writes "record" and "header" before committing either, then commits the record alone, as a run whose
// header fails after both were written does.
template <class File>
void commitOneOfTwo(const ScratchFolder& folder) {
    {
        File record(folder.file("record"), "failed");
        File header(folder.file("header"), "failed");
        record.write("new record");
        header.write("new header");
        EXPECT_EQ(folder.names().size(), 4u) << "both temporaries beside their files";
        EXPECT_EQ(folder.read("record"), "old");
        record.commit();
        EXPECT_EQ(folder.read("record"), "new record");
        EXPECT_EQ(folder.read("header"), "old");
    }
    EXPECT_EQ(folder.read("header"), "old");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"header", "record"}));
}

const Writer writers[] = {
    {"Buildmark", replaceWith<zyl_toolsBox::atomicFile>, commitOneOfTwo<zyl_toolsBox::atomicFile>},
    {"Vernick", replaceWith<core::semver::AtomicFile>, commitOneOfTwo<core::semver::AtomicFile>}};

struct stat statusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status;
}

// One case: prepares folder, runs the writer, checks what it left.
struct Case {
    const char* name;
    std::function<void(const ScratchFolder& folder, const Writer& writer)> run;
};

const Case cases[] = {
    {"writes two files before committing either; the one left uncommitted stays as it was",
     [](const ScratchFolder& folder, const Writer& writer) {
         folder.write("record", "old");
         folder.write("header", "old");
         writer.commitOneOfTwo(folder);
     }},
    {"keeps an existing file's mode",
     [](const ScratchFolder& folder, const Writer& writer) {
         folder.write("file", "old");
         ASSERT_EQ(chmod(folder.file("file").c_str(), 0604), 0);
         EXPECT_TRUE(writer.replace(folder.file("file"), "new"));
         EXPECT_EQ(folder.read("file"), "new");
         EXPECT_EQ(statusOf(folder.file("file")).st_mode & 07777, 0604u);
     }},
    {"gives a new file 0666 less the umask",
     [](const ScratchFolder& folder, const Writer& writer) {
         const mode_t previous = umask(027);
         EXPECT_TRUE(writer.replace(folder.file("file"), "new"));
         umask(previous);
         EXPECT_EQ(statusOf(folder.file("file")).st_mode & 07777, 0640u);
     }},
    {"as root, gives the file back to its owner",
     [](const ScratchFolder& folder, const Writer& writer) {
         if (geteuid() != 0) {
             std::cout << "not root: the owner case is left out, only root can give files to others\n";
             return;
         }
         folder.write("file", "old");
         ASSERT_EQ(chown(folder.file("file").c_str(), 65534, 65534), 0);
         EXPECT_TRUE(writer.replace(folder.file("file"), "new"));
         EXPECT_EQ(statusOf(folder.file("file")).st_uid, 65534u);
         EXPECT_EQ(statusOf(folder.file("file")).st_gid, 65534u);
     }},
    {"keeps a link and replaces what it points to",
     [](const ScratchFolder& folder, const Writer& writer) {
         fs::create_directory(folder.file("real"));
         folder.write("real/file", "old");
         fs::create_symlink("real/file", folder.file("link"));
         EXPECT_TRUE(writer.replace(folder.file("link"), "new"));
         EXPECT_TRUE(fs::is_symlink(folder.file("link")));
         EXPECT_EQ(folder.read("real/file"), "new");
     }},
    {"fails on a link loop and changes nothing",
     [](const ScratchFolder& folder, const Writer& writer) {
         fs::create_symlink("b", folder.file("a"));
         fs::create_symlink("a", folder.file("b"));
         EXPECT_FALSE(writer.replace(folder.file("a"), "new"));
         EXPECT_EQ(folder.names(), (std::vector<std::string>{"a", "b"}));
     }},
    {"fails in a missing folder and creates nothing",
     [](const ScratchFolder& folder, const Writer& writer) {
         EXPECT_FALSE(writer.replace(folder.file("missing/file"), "new"));
         EXPECT_TRUE(folder.names().empty());
     }},
    {"writes a FIFO in place",
     [](const ScratchFolder& folder, const Writer& writer) {
         ASSERT_EQ(mkfifo(folder.file("fifo").c_str(), 0644), 0);
         const int reader = open(folder.file("fifo").c_str(), O_RDONLY | O_NONBLOCK);
         ASSERT_GE(reader, 0);
         EXPECT_TRUE(writer.replace(folder.file("fifo"), "new"));
         char received[8] = {};
         EXPECT_EQ(read(reader, received, sizeof received), 3);
         close(reader);
         EXPECT_EQ(std::string(received), "new");
         EXPECT_TRUE(S_ISFIFO(statusOf(folder.file("fifo")).st_mode));
     }},
    {"writes a name of 255 bytes",
     [](const ScratchFolder& folder, const Writer& writer) {
         const std::string name(255, 'n');
         folder.write(name, "old");
         EXPECT_TRUE(writer.replace(folder.file(name), "new"));
         EXPECT_EQ(folder.read(name), "new");
         EXPECT_EQ(folder.names(), std::vector<std::string>{name});
     }},
    {"removes the temporaries of the same file that no writer holds, and nothing else",
     [](const ScratchFolder& folder, const Writer& writer) {
         const pid_t dead = fork();
         ASSERT_GE(dead, 0);
         if (dead == 0) _exit(0);
         ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
         folder.write("file", "old");
         folder.write(".file." + std::to_string(dead) + ".Ab12cD", "left by a killed run");
         // A pid that runs, this process's own too, proves nothing: in another pid namespace it is another's.
         folder.write(".file." + std::to_string(getpid()) + ".Ab12cD", "left by a run in a container");
         folder.write(".other." + std::to_string(dead) + ".Ab12cD", "another file's");
         folder.write(".file." + std::to_string(getppid()) + ".Live01", "a live run's");
         const int live = open(folder.file(".file." + std::to_string(getppid()) + ".Live01").c_str(), O_RDONLY);
         ASSERT_EQ(flock(live, LOCK_EX | LOCK_NB), 0);
         EXPECT_TRUE(writer.replace(folder.file("file"), "new"));
         close(live);
         EXPECT_EQ(folder.names(), (std::vector<std::string>{".file." + std::to_string(getppid()) + ".Live01",
                                                             ".other." + std::to_string(dead) + ".Ab12cD", "file"}));
     }},
    // A stream the run was given, named or reached through a link, takes the bytes where it stands: nothing is
    // truncated, renamed or created.
    {"appends through /dev/fd/N to a stream opened for append",
     [](const ScratchFolder& folder, const Writer& writer) {
         folder.write("log", "earlier\n");
         const int log = open(folder.file("log").c_str(), O_WRONLY | O_APPEND);
         EXPECT_TRUE(writer.replace("/dev/fd/" + std::to_string(log), "new"));
         close(log);
         EXPECT_EQ(folder.read("log"), "earlier\nnew");
         EXPECT_EQ(folder.names(), std::vector<std::string>{"log"});
     }},
    {"writes through a link to /proc/self/fd/N where the stream stands",
     [](const ScratchFolder& folder, const Writer& writer) {
         folder.write("file", "0123456789");
         const int stream = open(folder.file("file").c_str(), O_WRONLY);
         ASSERT_EQ(lseek(stream, 2, SEEK_SET), 2);
         fs::create_symlink("/proc/self/fd/" + std::to_string(stream), folder.file("link"));
         EXPECT_TRUE(writer.replace(folder.file("link"), "ab"));
         EXPECT_EQ(lseek(stream, 0, SEEK_CUR), 4);
         close(stream);
         EXPECT_EQ(folder.read("file"), "01ab456789");
         EXPECT_EQ(folder.names(), (std::vector<std::string>{"file", "link"}));
     }},
    {"writes a deleted file through /dev/fd/N and creates nothing",
     [](const ScratchFolder& folder, const Writer& writer) {
         folder.write("file", "");
         const int stream = open(folder.file("file").c_str(), O_RDWR);
         ASSERT_EQ(unlink(folder.file("file").c_str()), 0);
         EXPECT_TRUE(writer.replace("/dev/fd/" + std::to_string(stream), "new"));
         char received[8] = {};
         EXPECT_EQ(pread(stream, received, sizeof received, 0), 3);
         close(stream);
         EXPECT_EQ(std::string(received), "new");
         EXPECT_TRUE(folder.names().empty());
     }},
    {"fails on a descriptor that is not open and creates nothing",
     [](const ScratchFolder& folder, const Writer& writer) {
         const int closed = open("/dev/null", O_RDONLY);
         close(closed);
         fs::create_symlink("/dev/fd/" + std::to_string(closed), folder.file("link"));
         EXPECT_FALSE(writer.replace(folder.file("link"), "new"));
         EXPECT_EQ(folder.names(), std::vector<std::string>{"link"});
     }},
};

class WriterContractTest : public testing::TestWithParam<Writer> {};

}  // namespace

TEST_P(WriterContractTest, KeepsEveryCase) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        c.run(folder, GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P(BothWriters, WriterContractTest, testing::ValuesIn(writers),
                         [](const testing::TestParamInfo<Writer>& info) { return std::string(info.param.name); });
