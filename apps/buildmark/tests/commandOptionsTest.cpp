/*
 * Tests parseOptions directly, without starting the program. parse() calls it with both standard
 * streams captured and returns the verdict, the filled options and the printed texts as one value,
 * which the tests compare case by case. joined() labels a failing case with its arguments.
 */
#include <gtest/gtest.h>

#include "commandOptions.h"
#include "stdioCapture.h"

namespace {

using mode = commandOptions::mode;

struct parsed {
    bool goOn;
    commandOptions options;
    std::string out;
    std::string err;
};

parsed parse(std::vector<const char*> arguments) {
    // parseOptions expects the program's name in front, as main receives it, so the cases list
    // only what follows.
    arguments.insert(arguments.begin(), "Buildmark");
    commandOptions options;
    // Both captures must exist before the call, and their texts are taken before they go out of
    // scope.
    stdioCapture out(stdout);
    stdioCapture err(stderr);
    const bool goOn = parseOptions(static_cast<int>(arguments.size()), arguments.data(), options);
    return {goOn, options, out.text(), err.text()};
}

std::string joined(const std::vector<const char*>& arguments) {
    std::string text;
    for (const char* argument : arguments) text += std::string("'") + argument + "' ";
    return text;
}

}  // namespace

// The last mode given wins, and so does the last file name. The word after a file option is taken
// as it stands, even "-i", "-h" or an empty one. On an error, what was stored so far remains: "-f
// a.conf --bogus -i" keeps a.conf, but the mode stays none because -i is not reached.
TEST(parseOptions, storesWhatTheArgumentsSay) {
    const struct {
        std::vector<const char*> arguments;
        bool goOn;
        const char* confFileName;
        const char* headerFileName;
        mode runMode;
        const char* err;
    } cases[] = {
        {{}, true, "appVersion.conf", "appVersion.h", mode::none, ""},
        {{"-i"}, true, "appVersion.conf", "appVersion.h", mode::autoIncrement, ""},
        {{"--init"}, true, "appVersion.conf", "appVersion.h", mode::initialization, ""},
        {{"--init", "-i"}, true, "appVersion.conf", "appVersion.h", mode::autoIncrement, ""},
        {{"-i", "--init"}, true, "appVersion.conf", "appVersion.h", mode::initialization, ""},
        {{"-f", "a.conf", "-f", "b.conf", "-i"}, true, "b.conf", "appVersion.h", mode::autoIncrement, ""},
        {{"--confFile", "c d.conf", "--headerFile", "x/v.h"}, true, "c d.conf", "x/v.h", mode::none, ""},
        {{"-f", "-i"}, true, "-i", "appVersion.h", mode::none, ""},
        {{"-o", "-h", "-f", ""}, true, "", "-h", mode::none, ""},
        {{"-i", "-f"},
         false,
         "appVersion.conf",
         "appVersion.h",
         mode::autoIncrement,
         "--confFile option requires one argument\n"},
        {{"--headerFile"},
         false,
         "appVersion.conf",
         "appVersion.h",
         mode::none,
         "--headerFile option requires one argument\n"},
        {{"-f", "a.conf", "--bogus", "-i"}, false, "a.conf", "appVersion.h", mode::none, "Unknown parameter\n"},
        {{""}, false, "appVersion.conf", "appVersion.h", mode::none, "Unknown parameter\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        const parsed result = parse(c.arguments);
        EXPECT_EQ(result.goOn, c.goOn);
        EXPECT_EQ(result.options.confFileName, c.confFileName);
        EXPECT_EQ(result.options.headerFileName, c.headerFileName);
        EXPECT_EQ(result.options.runMode, c.runMode);
        // Errors go to stderr alone, so stdout stays empty even in the failing cases.
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
    }
}

// Help makes parseOptions return false just as an error does; what sets it apart is the usage on
// stdout and an empty stderr. The unknown "-x" after "-h" must go unreported, since reading stops
// at the help option.
TEST(parseOptions, stopsAtAHelpOptionAfterTheUsage) {
    for (const auto& arguments :
         std::vector<std::vector<const char*>>{{"-h"}, {"--help"}, {"/?"}, {"-i", "-h", "-x"}}) {
        SCOPED_TRACE(joined(arguments));
        const parsed result = parse(arguments);
        EXPECT_FALSE(result.goOn);
        EXPECT_EQ(result.err, "");
        // Looks for one line of the usage only, so changes to the rest of the text do not break
        // this test.
        EXPECT_NE(result.out.find("Usage : Buildmark.exe [OPTIONS]...\n"), std::string::npos);
    }
}
