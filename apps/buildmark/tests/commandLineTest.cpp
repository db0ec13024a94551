// The command line as users meet it: banner, usage, option errors and exit statuses.
#include <gtest/gtest.h>

#include "buildmarkRun.h"
#include "platformText.h"

using testsupport::ScratchFolder;

// Help and a bare call print the same text but differ in status, 255 against 0. Options that
// select no mode also end in the usage with 0; in "-f -i" the second word is taken as the file
// name, so no increment is requested. Arguments are judged from left to right, and a help option
// ends the reading: "--bogus" after "--help" is not reported.
TEST(commandLine, printsTheBannerThenTheUsageOrOneError) {
    const struct {
        std::vector<std::string> arguments;
        std::string out;
        std::string err;
        int status;
    } cases[] = {
        {{}, banner + usage, "", 0},
        {{"-h"}, banner + usage, "", 255},
        {{"--help"}, banner + usage, "", 255},
        {{"/?"}, banner + usage, "", 255},
        {{"-i", "-h"}, banner + usage, "", 255},
        {{"--init", "--help", "--bogus"}, banner + usage, "", 255},
        {{"-f", "-i"}, banner + usage, "", 0},
        {{"-o", "out.h"}, banner + usage, "", 0},
        {{"-f"}, banner, "--confFile option requires one argument\n", 255},
        {{"-i", "--confFile"}, banner, "--confFile option requires one argument\n", 255},
        {{"-o"}, banner, "--headerFile option requires one argument\n", 255},
        {{"-i", "--headerFile"}, banner, "--headerFile option requires one argument\n", 255},
        {{"--HELP"}, banner, "Unknown parameter\n", 255},
        {{"-I"}, banner, "Unknown parameter\n", 255},
        {{"--init=1"}, banner, "Unknown parameter\n", 255},
        {{"-if"}, banner, "Unknown parameter\n", 255},
        {{"--"}, banner, "Unknown parameter\n", 255},
        {{""}, banner, "Unknown parameter\n", 255},
        {{"-i", "appVersion.conf"}, banner, "Unknown parameter\n", 255},
    };
    for (const auto& c : cases) {
        std::string trace;
        // The quotes make an empty argument visible in the trace.
        for (const auto& argument : c.arguments) trace += "'" + argument + "' ";
        SCOPED_TRACE(trace);
        ScratchFolder folder;
        const testsupport::Finished result = runBuildmark(c.arguments, folder.path());
        EXPECT_EQ(result.out, platformText(c.out));
        EXPECT_EQ(result.err, platformText(c.err));
        EXPECT_EQ(result.status, c.status);
        // Some cases put -i or --init ahead of the option that stops the run, so this also shows
        // that nothing is written before all arguments are accepted.
        EXPECT_TRUE(folder.names().empty()) << "no mode may run";
    }
}
