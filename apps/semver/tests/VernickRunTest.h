#pragma once
// The base of the tests that run the real Vernick program: a private X display shared by the test
// program, and for each test a scratch working directory and the launch settings of the program.

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FolderContents.h"
#include "ScratchFolder.h"
#include "VernickTexts.h"
#include "VersionFiles.h"

class VernickRunTest : public testing::Test {
public:
    // Runs another program, such as xdotool, to its end; DISPLAY is the tests' display.
    static testsupport::Finished tool(const std::vector<std::string>& args);

protected:
    VernickRunTest();

    // Vernick with args in the scratch directory, build dates in UTC.
    testsupport::Launch vernick(const std::vector<std::string>& args) const;
    // Runs Vernick to its end, noting the time of the run.
    testsupport::Finished run(const std::vector<std::string>& args);
    // Expects version.xml to be expected with a build date of the last run for "@DATE@"; returns that date.
    std::int64_t expectSavedWithRunDate(const std::string& expected) const;
    // Expects version.h to be expected with the text of date for "@DATE@".
    void expectHeaderWithDate(const std::string& expected, std::int64_t date) const;

    testsupport::ScratchFolder dir;
    std::time_t before = 0;  // the last run's start
    std::time_t after = 0;   // and end, set by run() or by the test itself
};
