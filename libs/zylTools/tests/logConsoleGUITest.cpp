#include "zylTools/logConsoleGUI.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include "ScratchFolder.h"

using testsupport::ScratchFolder;

namespace fs = std::filesystem;

namespace {

// A fresh empty directory that is the working directory for one test.
class logConsoleGUITest : public testing::Test {
protected:
    void SetUp() override {
        scratch = std::make_unique<ScratchFolder>();
        dir = scratch->path();
        previous = fs::current_path();
        fs::current_path(dir);
    }
    void TearDown() override {
        fs::current_path(previous);
        scratch.reset();
    }

    static std::string contents(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::unique_ptr<ScratchFolder> scratch;
    fs::path dir;
    fs::path previous;
};

// Sets the time zone that the C library's local time follows; an empty zone removes the setting.
void setZone(const std::string& zone) {
#ifdef _WIN32
    _putenv_s("TZ", zone.c_str());
    _tzset();
#else
    if (zone.empty())
        unsetenv("TZ");
    else
        setenv("TZ", zone.c_str(), 1);
    tzset();
#endif
}

// Restores the time zone of the process when the test ends.
class TimeZone {
public:
    explicit TimeZone(const std::string& zone) {
        if (const char* old = std::getenv("TZ")) saved = old;
        setZone(zone);
    }
    ~TimeZone() { setZone(saved); }

private:
    std::string saved;
};

}  // namespace

TEST_F(logConsoleGUITest, EmptyNameCreatesNoFile) {
    { zylTools::logConsoleGUI console(""); }
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(logConsoleGUITest, ExistingLogFileKeepsItsContent) {
    std::ofstream("run.log", std::ios::binary) << "earlier line\n";
    { zylTools::logConsoleGUI console("run.log"); }
    EXPECT_EQ(contents("run.log"), "earlier line\n");
}

TEST_F(logConsoleGUITest, MissingLogFileIsCreated) {
    { zylTools::logConsoleGUI console("new.log"); }
    EXPECT_TRUE(fs::exists("new.log"));
    EXPECT_EQ(contents("new.log"), "");
}

TEST_F(logConsoleGUITest, LogFileInMissingDirectoryIsRefused) {
    try {
        zylTools::logConsoleGUI console("no-such-dir/run.log");
        FAIL() << "the console was created";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Unable to open log file !");
    }
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(logConsoleGUITest, DestructionLeavesStandardStreamsUsable) {
    { zylTools::logConsoleGUI console(""); }
    EXPECT_TRUE(std::cout.good());
    EXPECT_TRUE(std::cerr.good());
}

// Two hours east of UTC, in the notation that both the POSIX and the Windows C library read.
TEST_F(logConsoleGUITest, TimeStampIsLocalTimeOnTheTwentyFourHourClock) {
    TimeZone zone("XXX-2");
    const struct {
        std::time_t when;
        const char* stamp;
    } clocks[] = {
        {1614827167, "2021-03-04 05:06:07 - "},  // 03:06:07 UTC
        {1640987999, "2021-12-31 23:59:59 - "},  // 21:59:59 UTC: a 12-hour clock would read 11
    };
    for (const auto& clock : clocks) EXPECT_EQ(zylTools::timeStamp(clock.when), clock.stamp);
}

TEST_F(logConsoleGUITest, TimeStampIsTheCurrentTime) {
    zylTools::logConsoleGUI console("");
    const std::time_t before = std::time(nullptr);
    const std::string stamp = console.getTimeStamp();
    const std::time_t after = std::time(nullptr);
    ASSERT_EQ(stamp.size(), 22u) << stamp;
    EXPECT_TRUE(stamp == zylTools::timeStamp(before) || stamp == zylTools::timeStamp(after)) << stamp;
}
