// What Buildmark does with a configuration that is no regular file, one that it may not read, and one that
// changes while an "--init" dialogue waits for its answers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "buildmarkRun.h"
#include "fileStatus.h"
#include "sampleFiles.h"

using testsupport::ScratchFolder;

namespace {

namespace fs = std::filesystem;
using names = std::vector<std::string>;

const std::string initTitle = banner + "Initialization mode\n\n";

std::string notRegular(const std::string& name) {
    return "Unable to open conf file: " + name + " is not a regular file\n";
}

bool isFifo(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

}  // namespace

// Neither mode waits on a FIFO, reads a device or replaces either: the run ends at once, touching nothing.
TEST(recordFile, aConfigurationThatIsNoRegularFileIsRefusedAtOnce) {
    const auto fifo = [](const ScratchFolder& folder) {
        ASSERT_EQ(mkfifo(folder.file("appVersion.conf").c_str(), 0644), 0);
    };
    const auto linkToFifo = [](const ScratchFolder& folder) {
        ASSERT_EQ(mkfifo(folder.file("fifo").c_str(), 0644), 0);
        fs::create_symlink("fifo", folder.file("appVersion.conf"));
    };
    const auto nothing = [](const ScratchFolder&) {};
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::function<void(const ScratchFolder&)> make;
        std::string out;
        std::string err;
        names after;
    } cases[] = {
        {"-i, FIFO", {"-i"}, fifo, incrementOut, notRegular("appVersion.conf"), {"appVersion.conf"}},
        {"--init, FIFO", {"--init"}, fifo, initTitle, notRegular("appVersion.conf"), {"appVersion.conf"}},
        {"-i, link to a FIFO",
         {"-i"},
         linkToFifo,
         incrementOut,
         notRegular("appVersion.conf"),
         {"appVersion.conf", "fifo"}},
        {"--init, link to a FIFO",
         {"--init"},
         linkToFifo,
         initTitle,
         notRegular("appVersion.conf"),
         {"appVersion.conf", "fifo"}},
        {"-i, the null device", {"-f", "/dev/null", "-i"}, nothing, incrementOut, notRegular("/dev/null"), {}},
        {"--init, the null device", {"--init", "-f", "/dev/null"}, nothing, initTitle, notRegular("/dev/null"), {}},
        {"--init, a folder", {"--init", "-f", "."}, nothing, initTitle, notRegular("."), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        c.make(folder);
        const testsupport::Finished result = runBuildmark(c.arguments, folder.path(), std::string(12, '\n'));
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.status, 255);
        EXPECT_EQ(folder.names(), c.after);
        if (!c.after.empty()) {
            EXPECT_TRUE(isFifo(folder.file(c.after.back())));
        }
    }
}

// A file that the user may write but not read cannot be copied: it is moved aside, which needs no read, and the
// confirmed record takes its place as a new file that every later run can read.
TEST(recordFile, initKeepsAFileItMayNotReadByMovingIt) {
    ScratchFolder folder;
    folder.write("appVersion.conf", completeConf);
    folder.write("appVersion.conf.bak", "an earlier backup");
    if (geteuid() == 0) {
        for (const std::string& name :
             {std::string(), std::string("appVersion.conf"), std::string("appVersion.conf.bak")})
            ASSERT_EQ(chown(folder.file(name).c_str(), 65534, 65534), 0) << name;
    }
    ASSERT_EQ(chmod(folder.file("appVersion.conf").c_str(), 0200), 0);
    testsupport::Launch launch = buildmarkLaunch({"--init"}, folder.path(), std::string(11, '\n') + "O\n");
    launch.unprivileged = true;
    const testsupport::Finished result = testsupport::runToEnd(launch);
    if (result.status == 127) GTEST_SKIP() << "the user nobody cannot run the program here: " << result.err;
    EXPECT_EQ(result.err, "Unable to open conf file: kept the old file as appVersion.conf.bak.1\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(folder.names(), (names{"appVersion.conf", "appVersion.conf.bak", "appVersion.conf.bak.1"}));
    EXPECT_EQ(folder.read("appVersion.conf"), defaultConf);
    EXPECT_EQ(permissions(folder.file("appVersion.conf.bak.1")), 0200u);
    ASSERT_EQ(chmod(folder.file("appVersion.conf.bak.1").c_str(), 0600), 0);
    EXPECT_EQ(folder.read("appVersion.conf.bak.1"), completeConf);
    EXPECT_EQ(folder.read("appVersion.conf.bak"), "an earlier backup");

    // A new file's permissions, not the ones moved aside: the next build reads and raises it.
    EXPECT_EQ(permissions(folder.file("appVersion.conf")), 0644u);
    testsupport::Launch next = buildmarkLaunch({"-i"}, folder.path());
    next.unprivileged = true;
    const testsupport::Finished raised = testsupport::runToEnd(next);
    EXPECT_EQ(raised.err, "");
    EXPECT_EQ(raised.status, 0);
}

// A build's "-i" on a file it may not read says why and changes nothing: neither file is written.
TEST(recordFile, incrementSaysWhyItCannotReadTheFile) {
    ScratchFolder folder;
    folder.write("appVersion.conf", completeConf);
    if (geteuid() == 0) {
        for (const std::string& name : {std::string(), std::string("appVersion.conf")})
            ASSERT_EQ(chown(folder.file(name).c_str(), 65534, 65534), 0) << name;
    }
    ASSERT_EQ(chmod(folder.file("appVersion.conf").c_str(), 0200), 0);
    testsupport::Launch launch = buildmarkLaunch({"-i"}, folder.path());
    launch.unprivileged = true;
    const testsupport::Finished result = testsupport::runToEnd(launch);
    if (result.status == 127) GTEST_SKIP() << "the user nobody cannot run the program here: " << result.err;
    EXPECT_EQ(result.err, confUnreadableFor(reasons::denied));
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(folder.names(), names{"appVersion.conf"});
    ASSERT_EQ(chmod(folder.file("appVersion.conf").c_str(), 0600), 0);
    EXPECT_EQ(folder.read("appVersion.conf"), completeConf);
}

// A dialogue left waiting at a prompt holds no lock: a build's "-i" in the same folder goes on meanwhile. The
// answers, given for the file as it was before, are then refused rather than undo that build's raise.
TEST(recordFile, initHoldsNoLockWhileItWaitsForAnAnswer) {
    ScratchFolder folder;
    folder.write("appVersion.conf", completeConf);
    ScratchFolder keyboard;
    const std::string answers = keyboard.file("answers");
    ASSERT_EQ(mkfifo(answers.c_str(), 0600), 0);
    testsupport::Launch launch = buildmarkLaunch({"--init"}, folder.path());
    // Standard input from the FIFO, which stays open, like a terminal, until the test has answered.
    launch.args.insert(launch.args.begin(), {"sh", "-c", "exec \"$@\" < \"$0\"", answers});
    testsupport::ChildProcess dialogue(launch);
    // Opening waits until the shell has opened the other end.
    const int typing = open(answers.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(typing, 0);
    const std::string firstPrompt = "Company name [Zyl Software] : ";
    while (dialogue.running() && dialogue.out().find(firstPrompt) == std::string::npos)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(dialogue.out().find(firstPrompt), std::string::npos) << dialogue.err();

    const testsupport::Finished build = runBuildmark({"-i"}, folder.path());
    EXPECT_EQ(build.err, "");
    EXPECT_EQ(build.status, 0);
    const std::string raised = folder.read("appVersion.conf");
    EXPECT_NE(raised.find("buildNumber = 10\n"), std::string::npos) << raised;

    const std::string confirmAll = std::string(11, '\n') + "O\n";
    EXPECT_EQ(write(typing, confirmAll.data(), confirmAll.size()), static_cast<ssize_t>(confirmAll.size()));
    close(typing);
    const testsupport::Finished edited = dialogue.wait();
    EXPECT_EQ(edited.err, "The configuration changed while you were editing it\n");
    EXPECT_EQ(edited.status, 255);
    EXPECT_EQ(folder.read("appVersion.conf"), raised);
    EXPECT_EQ(folder.names(), (names{"appVersion.conf", "appVersion.h"}));
}
