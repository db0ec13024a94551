// Parallel builds run Buildmark at the same time on one configuration: no run may lose another's raise.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

#include "buildmarkRun.h"
#include "zyl_toolsBox/folderLock.h"
#include "platformText.h"
#include "replaced.h"
#include "sampleFiles.h"
#include "stamps.h"

using testsupport::ScratchFolder;

namespace {

using names = std::vector<std::string>;

}  // namespace

TEST(concurrency, fiftyRunsAtOnceRaiseTheBuildNumberByFifty) {
    constexpr int runs = 50;
    ScratchFolder folder;
    folder.write("appVersion.conf", completeConf);
    std::vector<std::unique_ptr<testsupport::ChildProcess>> children;
    for (int run = 0; run < runs; ++run)
        children.push_back(std::make_unique<testsupport::ChildProcess>(buildmarkLaunch({"-i"}, folder.path())));
    for (auto& child : children) {
        const testsupport::Finished result = child->wait();
        EXPECT_EQ(result.out, platformText(incrementOut));
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
    }
    const std::string conf = folder.read("appVersion.conf");
    const std::string header = folder.read("appVersion.h");
    const stamps found = stampsIn(conf + header);
    EXPECT_EQ(conf, withStamps(replaced(raisedConf, "buildNumber = 10", "buildNumber = 59"), found));
    EXPECT_EQ(header, withStamps(replaced(raisedHeader, " 10", " 59"), found));
    EXPECT_EQ(folder.names(), (names{"appVersion.conf", "appVersion.h"}));
}

TEST(concurrency, aRunWaitsForTheRunThatHoldsTheLock) {
    ScratchFolder folder;
    folder.write("appVersion.conf", completeConf);
    // The hold another run would have on the folder.
    std::optional<zyl_toolsBox::folderLock> holder(std::in_place, folder.file("appVersion.conf"));
    testsupport::ChildProcess child(buildmarkLaunch({"-i"}, folder.path()));
    // However slow the machine, the run cannot get past the lock while it is held.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(child.running());
    EXPECT_EQ(folder.read("appVersion.conf"), completeConf);
    holder.reset();
    const testsupport::Finished result = child.wait();
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    const std::string conf = folder.read("appVersion.conf");
    EXPECT_EQ(conf, withStamps(raisedConf, stampsIn(conf)));
}
