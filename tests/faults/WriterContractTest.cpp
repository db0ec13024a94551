// The two programs keep writers of their own, and both keep one contract: each case below runs against
// both, so that where a user expects them to agree, they do.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "ScratchFolder.h"
#include "core/AtomicFile.h"
#include "zyl_toolsBox/atomicFile.h"

using testsupport::ScratchFolder;

namespace {

namespace fs = std::filesystem;

struct Writer {
    const char* name;
    bool (*replace)(const std::string& path, const std::string& content);
    void (*abandon)(const std::string& path, const std::string& content);
    void (*leave)(const std::string& path);
    void (*commitOneOfTwo)(const ScratchFolder& folder);
    bool (*replaceWhileWriting)(const std::string& held, const std::string& path, const std::string& content);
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

// Prepares and writes with one program's writer, and goes without committing, as a failed run does.
template <class File>
void abandon(const std::string& path, const std::string& content) {
    File file(path, "failed");
    file.write(content);
}

// Prepares a writer and never ends it, as a run killed meanwhile does: for a child that exits at once.
template <class File>
void leave(const std::string& path) {
    static_cast<void>(new File(path, "failed"));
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

// Replaces path while a writer of held, made first, is alive and then goes uncommitted, as a run writing its
// record and its header does.
template <class File>
bool replaceWhileWriting(const std::string& held, const std::string& path, const std::string& content) {
    File first(held, "failed");
    return replaceWith<File>(path, content);
}

const Writer writers[] = {{"Buildmark", replaceWith<zyl_toolsBox::atomicFile>, abandon<zyl_toolsBox::atomicFile>,
                           leave<zyl_toolsBox::atomicFile>, commitOneOfTwo<zyl_toolsBox::atomicFile>,
                           replaceWhileWriting<zyl_toolsBox::atomicFile>},
                          {"Vernick", replaceWith<core::semver::AtomicFile>, abandon<core::semver::AtomicFile>,
                           leave<core::semver::AtomicFile>, commitOneOfTwo<core::semver::AtomicFile>,
                           replaceWhileWriting<core::semver::AtomicFile>}};

struct stat statusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status;
}

// What the link at path points to; empty when path is no link, so that a case that finds a file there fails as
// a mismatch and goes on.
std::string pointee(const std::string& path) {
    std::error_code error;
    return fs::read_symlink(path, error).string();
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
    {"replaces a longer file whole and keeps its mode",
     [](const ScratchFolder& folder, const Writer& writer) {
         folder.write("file", "old contents that are longer\n");
         ASSERT_EQ(chmod(folder.file("file").c_str(), 0604), 0);
         EXPECT_TRUE(writer.replace(folder.file("file"), "new"));
         EXPECT_EQ(folder.read("file"), "new");
         EXPECT_EQ(statusOf(folder.file("file")).st_mode & 07777, 0604u);
         EXPECT_EQ(folder.names(), std::vector<std::string>{"file"});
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
    {"keeps a chain of links and replaces the file at its end",
     [](const ScratchFolder& folder, const Writer& writer) {
         fs::create_directory(folder.file("real"));
         folder.write("real/file", "old");
         fs::create_symlink("real/file", folder.file("link"));
         fs::create_symlink(folder.file("link"), folder.file("outer"));
         EXPECT_TRUE(writer.replace(folder.file("outer"), "new"));
         EXPECT_EQ(pointee(folder.file("link")), "real/file");
         EXPECT_EQ(pointee(folder.file("outer")), folder.file("link"));
         EXPECT_EQ(folder.read("real/file"), "new");
         EXPECT_EQ(folder.names(), (std::vector<std::string>{"link", "outer", "real"}));
         EXPECT_EQ(folder.names("real"), std::vector<std::string>{"file"});
     }},
    {"creates the missing file a dangling link points to",
     [](const ScratchFolder& folder, const Writer& writer) {
         fs::create_symlink("created", folder.file("link"));
         EXPECT_TRUE(writer.replace(folder.file("link"), "new"));
         EXPECT_EQ(pointee(folder.file("link")), "created");
         EXPECT_EQ(folder.read("created"), "new");
         EXPECT_EQ(folder.names(), (std::vector<std::string>{"created", "link"}));
     }},
    {"fails over a folder and leaves it as it was",
     [](const ScratchFolder& folder, const Writer& writer) {
         fs::create_directory(folder.file("file"));
         EXPECT_FALSE(writer.replace(folder.file("file"), "new"));
         EXPECT_TRUE(fs::is_directory(folder.file("file")));
         EXPECT_EQ(folder.names(), std::vector<std::string>{"file"});
         EXPECT_TRUE(folder.names("file").empty());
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
         EXPECT_EQ(folder.names(), std::vector<std::string>{"fifo"});
     }},
    {"writes a device through a link only when committed, and keeps the link",
     [](const ScratchFolder& folder, const Writer& writer) {
         fs::create_symlink("/dev/null", folder.file("null"));
         writer.abandon(folder.file("null"), "new");
         EXPECT_TRUE(writer.replace(folder.file("null"), "new"));
         EXPECT_EQ(pointee(folder.file("null")), "/dev/null");
         EXPECT_EQ(folder.names(), std::vector<std::string>{"null"});
     }},
    // The temporary's name is the file's with a dot, a pid and a tail: near the limit of 255 bytes it must be cut.
    {"writes any name the file system takes",
     [](const ScratchFolder& folder, const Writer& writer) {
         for (const std::size_t length : {1, 236, 237, 248, 255}) {
             SCOPED_TRACE(length);
             const std::string name(length, 'n');
             EXPECT_TRUE(writer.replace(folder.file(name), "new")) << "created";
             EXPECT_TRUE(writer.replace(folder.file(name), "newer")) << "replaced";
             EXPECT_EQ(folder.read(name), "newer");
             EXPECT_EQ(folder.names(), std::vector<std::string>{name});
             fs::remove(folder.file(name));
         }
     }},
    {"removes the temporaries of the same file that no writer holds, and nothing else",
     [](const ScratchFolder& folder, const Writer& writer) {
         for (const std::string& name : {std::string("file"), std::string(255, 'n')}) {
             SCOPED_TRACE(name.size());
             ScratchFolder scratch;
             scratch.write(name, "old");
             scratch.write("other", "other");
             // A run killed while it wrote both files leaves their temporaries behind.
             const pid_t dead = fork();
             ASSERT_GE(dead, 0);
             if (dead == 0) {
                 writer.leave(scratch.file(name));
                 writer.leave(scratch.file("other"));
                 _exit(0);
             }
             ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
             std::vector<std::string> before = scratch.names();
             ASSERT_EQ(before.size(), 4u) << "both temporaries left";
             std::string deadTemporary;
             for (const std::string& entry : before)
                 if (entry[0] == '.' && entry.rfind(".other.", 0) != 0) deadTemporary = entry;
             ASSERT_LE(deadTemporary.size(), 255u);
             before.erase(std::find(before.begin(), before.end(), deadTemporary));
             const std::string stem = deadTemporary.substr(0, deadTemporary.rfind("." + std::to_string(dead) + "."));
             // A pid that runs, this process's own too, proves nothing: in another pid namespace it is another's.
             const std::vector<std::string> removed{stem + "." + std::to_string(getpid()) + ".abcdef",
                                                    stem + "." + std::to_string(getppid()) + ".abcdef"};
             // Locked by the writer that still makes it, no pid or a wrong tail: kept, as is the other file's.
             const std::string live = stem + "." + std::to_string(dead) + ".Live01";
             const std::vector<std::string> kept{live, stem + ".x1.abcdef", stem + "." + std::to_string(dead) + ".abc"};
             for (const std::string& entry : removed) scratch.write(entry, "left by a killed run");
             for (const std::string& entry : kept) scratch.write(entry, "kept");
             before.insert(before.end(), kept.begin(), kept.end());
             std::sort(before.begin(), before.end());
             const int holder = open(scratch.file(live).c_str(), O_RDONLY | O_CLOEXEC);
             ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
             EXPECT_TRUE(writer.replace(scratch.file(name), "new"));
             close(holder);
             EXPECT_EQ(scratch.names(), before);
             EXPECT_EQ(scratch.read(name), "new");
         }
         EXPECT_TRUE(folder.names().empty());
     }},
    // The writers alive in one folder read it once between them: the second still finds its own file's.
    {"removes a dead run's temporaries of a file written beside another file, or in another folder",
     [](const ScratchFolder& folder, const Writer& writer) {
         const ScratchFolder other;
         const std::string dead = "." + std::to_string(getpid()) + ".abcdef";
         for (const ScratchFolder* scratch : {&folder, &other}) {
             scratch->write("record", "old");
             scratch->write("header", "old");
             scratch->write(".record" + dead, "left by a killed run");
             scratch->write(".header" + dead, "left by a killed run");
         }
         EXPECT_TRUE(writer.replaceWhileWriting(folder.file("record"), folder.file("header"), "new"));
         EXPECT_EQ(folder.names(), (std::vector<std::string>{"header", "record"}));
         EXPECT_EQ(folder.read("header"), "new");
         EXPECT_EQ(folder.read("record"), "old");
         folder.write(".record" + dead, "left by a killed run");
         EXPECT_TRUE(writer.replaceWhileWriting(folder.file("record"), other.file("header"), "new"));
         EXPECT_EQ(other.names(), (std::vector<std::string>{".record" + dead, "header", "record"}));
         EXPECT_EQ(other.read("header"), "new");
         EXPECT_EQ(folder.names(), (std::vector<std::string>{"header", "record"}));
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

// Commits path under a hold of the ending signals while a thread made before it, as a toolkit's are, takes
// a SIGTERM: the hold masks the signals of its own thread only.
template <class File, class Held>
void commitWhileAnotherThreadTakesASignal(const std::string& path) {
    File file(path, "failed");
    file.write("new");
    std::thread([] {
        for (;;) pause();
    }).detach();
    {
        const Held held;
        kill(getpid(), SIGTERM);
        // Time for the other thread to take it before the commit.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        file.commit();
    }
    std::_Exit(0);
}

}  // namespace

// The signal waits for the hold: the file is in place, no temporary is left, and the run then ends as the
// signal ends it.
TEST(WriterHoldTest, ASignalThatAnotherThreadTakesWaitsForTheHold) {
    for (const auto& [name, commit] :
         {std::pair{"Buildmark", &commitWhileAnotherThreadTakesASignal<zyl_toolsBox::atomicFile,
                                                                       zyl_toolsBox::atomicFile::endingSignalsHeld>},
          std::pair{"Vernick", &commitWhileAnotherThreadTakesASignal<core::semver::AtomicFile,
                                                                     core::semver::AtomicFile::EndingSignalsHeld>}}) {
        SCOPED_TRACE(name);
        ScratchFolder folder;
        folder.write("data.txt", "old");
        EXPECT_EXIT(commit(folder.file("data.txt")), testing::KilledBySignal(SIGTERM), "");
        EXPECT_EQ(folder.read("data.txt"), "new");
        EXPECT_EQ(folder.names(), std::vector<std::string>{"data.txt"});
    }
}

TEST_P(WriterContractTest, KeepsEveryCase) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        c.run(folder, GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P(BothWriters, WriterContractTest, testing::ValuesIn(writers),
                         [](const testing::TestParamInfo<Writer>& info) { return std::string(info.param.name); });
