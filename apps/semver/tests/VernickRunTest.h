#pragma once
// The base of the tests that run the real Vernick program: a private X display shared by the test
// program, and for each test a scratch working directory and the launch settings of the program.

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FolderSnapshot.h"
#include "ScratchFolder.h"
#include "VersionFiles.h"
#include "VersionValues.h"

class VernickRunTest : public testing::Test {
public:
    // Runs another program, such as xdotool, to its end; DISPLAY is the tests' display.
    static testsupport::Finished tool(const std::vector<std::string>& args);

protected:
    // The program's only output line on standard output.
    static constexpr const char* logoLine = "Zyl semVer (v 1.0.1 b78)\n";

    VernickRunTest();

    // Vernick with args in the scratch directory, build dates in UTC.
    testsupport::Launch vernick(const std::vector<std::string>& args) const;
    // Runs Vernick to its end, noting the time of the run.
    testsupport::Finished run(const std::vector<std::string>& args);
    // Expects version.xml to hold values with a build date of the last run; returns them with that date.
    core::semver::VersionData expectSavedWithRunDate(const core::semver::VersionData& values) const;

    testsupport::ScratchFolder dir;
    std::time_t before = 0;  // the last run's start
    std::time_t after = 0;   // and end, set by run() or by the test itself
    const core::semver::VersionData stored =
        makeData("Acme", "Rocket", "(c) Acme", 1, 4, 7, 20, 1600000000);
};
