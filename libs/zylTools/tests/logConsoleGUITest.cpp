#include "zylTools/logConsoleGUI.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

// A fresh empty directory that is the working directory for one test.
class logConsoleGUITest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "logConsoleGUI-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        previous = fs::current_path();
        fs::current_path(dir);
    }
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(dir);
    }

    static std::string contents(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path dir;
    fs::path previous;
};

// Restores the time zone of the process when the test ends.
class TimeZone {
public:
    explicit TimeZone(const std::string& zone) {
        if (const char* old = std::getenv("TZ")) saved = old;
        setenv("TZ", zone.c_str(), 1);
        tzset();
    }
    ~TimeZone() {
        if (saved.empty()) unsetenv("TZ");
        else setenv("TZ", saved.c_str(), 1);
        tzset();
    }

private:
    std::string saved;
};

std::string localStamp(std::time_t when) {
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S - ", std::localtime(&when));
    return text;
}

}  // namespace

TEST_F(logConsoleGUITest, EmptyNameCreatesNoFile) {
    { zylTools::logConsoleGUI console(""); }
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(logConsoleGUITest, ExistingLogFileKeepsItsContent) {
    std::ofstream("run.log") << "earlier line\n";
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

// The zone is chosen so that the local hour is 23 now: a 12-hour clock would read 11.
TEST_F(logConsoleGUITest, TimeStampIsLocalTimeOnTheTwentyFourHourClock) {
    const std::time_t now = std::time(nullptr);
    const int utcHour = std::gmtime(&now)->tm_hour;
    TimeZone zone("XXX" + std::to_string(utcHour - 23));  // POSIX: local = UTC - offset

    zylTools::logConsoleGUI console("");
    const std::time_t before = std::time(nullptr);
    const std::string stamp = console.getTimeStamp();
    const std::time_t after = std::time(nullptr);

    ASSERT_EQ(stamp.size(), 22u) << stamp;
    EXPECT_EQ(stamp.substr(11, 2), "23") << stamp;
    EXPECT_TRUE(stamp == localStamp(before) || stamp == localStamp(after)) << stamp;
}
