// Both files are replaced whole or not at all: a full disk, a read-only file, a link and the
// permissions of the file all come out as a user expects, and no temporary is ever left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "buildmarkRun.h"
#include "fileStatus.h"
#include "sampleFiles.h"
#include "stamps.h"
#include "systemReasons.h"

using testsupport::ScratchFolder;

namespace {

using names = std::vector<std::string>;

}  // namespace

TEST(atomicWrite, aFullDiskLeavesTheConfigurationIntact) {
    if (std::getenv("BUILDMARK_LAUNCHER")) GTEST_SKIP() << "a file-size limit of 0 would stop the launcher itself";
    ScratchFolder folder;
    folder.write("appVersion.conf", completeConf);
    testsupport::Launch launch = buildmarkLaunch({"-i"}, folder.path());
    launch.fileSizeLimit = 0;
    const testsupport::Finished result = testsupport::runToEnd(launch);
    EXPECT_EQ(result.out, incrementOut);
    EXPECT_EQ(result.err, confNotWrittenFor(reasons::tooLarge));
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(folder.read("appVersion.conf"), completeConf);
    EXPECT_EQ(folder.names(), names{"appVersion.conf"});
}

// The header fails before the configuration is raised, so that no build number goes without its header.
TEST(atomicWrite, aFullDiskLeavesBothFilesIntact) {
    // Room for the configuration but not for the header, which would otherwise be cut short.
    const long long limit = 512;
    ASSERT_LT(raisedConf.size(), limit);
    ASSERT_GT(earlierHeader.size(), limit);
    ScratchFolder folder;
    folder.write("appVersion.conf", completeConf);
    folder.write("appVersion.h", earlierHeader);
    testsupport::Launch launch = buildmarkLaunch({"-i"}, folder.path());
    launch.fileSizeLimit = limit;
    const testsupport::Finished result = testsupport::runToEnd(launch);
    EXPECT_EQ(result.out, incrementOut);
    EXPECT_EQ(result.err, headerNotWrittenFor(reasons::tooLarge));
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(folder.read("appVersion.conf"), completeConf);
    EXPECT_EQ(folder.read("appVersion.h"), earlierHeader);
    EXPECT_EQ(folder.names(), (names{"appVersion.conf", "appVersion.h"}));
}

TEST(atomicWrite, aReadOnlyFileStaysUntouched) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string input;
        const char* readOnly;
        std::string out;  // the dialogue's is left to the tests of the mode
        std::string err;
    } cases[] = {
        {"configuration, -i", {"-i"}, "", "appVersion.conf", incrementOut, confNotWrittenFor(reasons::denied)},
        {"configuration, --init",
         {"--init"},
         std::string(11, '\n') + "O\n",
         "appVersion.conf",
         "",
         confNotWrittenFor(reasons::denied)},
        {"header", {"-i"}, "", "appVersion.h", incrementOut, headerNotWrittenFor(reasons::denied)},
    };
    // The build tree may be out of an ordinary user's reach (say, under /root), so they run a copy.
    ScratchFolder program;
    ASSERT_EQ(chmod(program.path().c_str(), 0755), 0);
    std::filesystem::copy_file(BUILDMARK_EXE, program.file("Buildmark"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        // Root may write anything, so as root the program runs as an ordinary user.
        ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
        folder.write("appVersion.conf", completeConf);
        folder.write("appVersion.h", earlierHeader);
        ASSERT_EQ(chmod(folder.file("appVersion.conf").c_str(), 0666), 0);
        ASSERT_EQ(chmod(folder.file(c.readOnly).c_str(), 0444), 0);
        testsupport::Launch launch{{program.file("Buildmark")}, folder.path(), {}, c.input};
        launch.unprivileged = true;
        launch.args.insert(launch.args.end(), c.arguments.begin(), c.arguments.end());
        const testsupport::Finished result = testsupport::runToEnd(launch);
        if (!c.out.empty()) {
            EXPECT_EQ(result.out, c.out);
        }
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.status, 255);
        EXPECT_EQ(folder.read("appVersion.conf"), completeConf);
        EXPECT_EQ(folder.read("appVersion.h"), earlierHeader);
        EXPECT_EQ(permissions(folder.file(c.readOnly)), 0444u);
        EXPECT_EQ(folder.names(), (names{"appVersion.conf", "appVersion.h"}));
    }
}

TEST(atomicWrite, linksStayLinksAndTheirTargetsAreReplaced) {
    ScratchFolder folder;
    ASSERT_EQ(mkdir(folder.file("real").c_str(), 0755), 0);
    folder.write("real/app.conf", completeConf);
    folder.write("real/app.h", earlierHeader);
    ASSERT_EQ(symlink("real/app.conf", folder.file("appVersion.conf").c_str()), 0);
    ASSERT_EQ(symlink(folder.file("real/app.h").c_str(), folder.file("appVersion.h").c_str()), 0);
    const testsupport::Finished result = runBuildmark({"-i"}, folder.path());
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(isLink(folder.file("appVersion.conf")));
    EXPECT_TRUE(isLink(folder.file("appVersion.h")));
    const std::string conf = folder.read("real/app.conf");
    const stamps found = stampsIn(conf + folder.read("real/app.h"));
    EXPECT_EQ(conf, withStamps(raisedConf, found));
    EXPECT_EQ(folder.read("real/app.h"), withStamps(raisedHeader, found));
    EXPECT_EQ(folder.names(), (names{"appVersion.conf", "appVersion.h", "real"}));
}

TEST(atomicWrite, filesKeepTheirPermissionsAndNewOnesFollowTheUmask) {
    ScratchFolder folder;
    folder.write("appVersion.conf", completeConf);
    ASSERT_EQ(chmod(folder.file("appVersion.conf").c_str(), 0604), 0);
    testsupport::Launch launch = buildmarkLaunch({"-i"}, folder.path());
    launch.umask = 027;
    EXPECT_EQ(testsupport::runToEnd(launch).status, 0);
    EXPECT_EQ(permissions(folder.file("appVersion.conf")), 0604u);
    EXPECT_EQ(permissions(folder.file("appVersion.h")), 0640u);
}
