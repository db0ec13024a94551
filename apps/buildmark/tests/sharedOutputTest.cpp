// Both outputs on one pipe, as a terminal, `2>&1` or a build tool's log takes them: what the run printed on
// standard output comes before each error line, and each prompt before what its answer brings.
#include <gtest/gtest.h>

#include "buildmarkRun.h"

using testsupport::ScratchFolder;

TEST(sharedOutput, errorsFollowWhatWasPrintedBefore) {
    const std::string initOut = banner + "Initialization mode\n\n";
    const std::string textPrompts =
        "Company name : Product name : File description : Original file name : Internal file name : Copyright : ";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        const char* conf;  // appVersion.conf's contents, or null for none
        std::string input;
        std::string out;
        int status;
    } cases[] = {
        {"unknown parameter", {"-x"}, nullptr, "", banner + "Unknown parameter\n", 255},
        {"option without its file",
         {"-i", "-f"},
         nullptr,
         "",
         banner + "--confFile option requires one argument\n",
         255},
        {"no configuration", {"-i"}, nullptr, "", incrementOut + confNotRead, 255},
        {"configuration without the record", {"-i"}, "", "", incrementOut + allNotFound, 0},
        {"answer without digits",
         {"--init"},
         nullptr,
         "\n\n\n\n\n\nabc\n",
         initOut + textPrompts + "Major version [0] : " + answerNotANumber,
         255},
        {"empty configuration in the dialogue",
         {"--init"},
         "",
         "\n\n\n\n\n\nx\n",
         initOut + allNotFound + textPrompts + "Major version [0] : " + answerNotANumber,
         255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        if (c.conf) folder.write("appVersion.conf", c.conf);
        testsupport::Launch launch = buildmarkLaunch(c.arguments, folder.path(), c.input);
        launch.args.insert(launch.args.begin(), {"/bin/sh", "-c", "exec \"$@\" 2>&1", "sh"});
        const testsupport::Finished result = testsupport::runToEnd(launch);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, c.status);
    }
}
