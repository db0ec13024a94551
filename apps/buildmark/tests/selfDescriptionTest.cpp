// The checked-in version files are in the very formats that Buildmark writes, so the tool and the
// example can be bumped by Buildmark itself without a spurious change.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "buildInfo.h"
#include "incrementMode.h"
#include "platformText.h"
#include "replaced.h"
#include "ScratchFolder.h"
#include "stamps.h"
#include "stdioCapture.h"

using testsupport::ScratchFolder;

namespace {

// Binary mode keeps the line ends as checked in. A file that cannot be opened fails the test under
// its name, but the test goes on with an empty text.
std::string sourceFile(const std::string& name) {
    std::ifstream in(std::string(SOURCE_ROOT) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

}  // namespace

// A round trip through reader and writer: a field lost on the way or laid out differently shows as
// a difference from the checked-in file.
TEST(selfDescription, configurationsAreWrittenAsWriteBuildInfoWritesThem) {
    for (const char* name : {"apps/buildmark/appVersion.conf", "examples/hello/appVersion.conf"}) {
        SCOPED_TRACE(name);
        ScratchFolder folder;
        // Started before the read, so that a complaint from either step fails the test even when
        // the copy matches.
        stdioCapture errors(stderr);
        writeBuildInfo(folder.file("copy.conf"), readBuildInfo(std::string(SOURCE_ROOT) + "/" + name));
        EXPECT_EQ(errors.text(), "");
        EXPECT_EQ(folder.read("copy.conf"), platformText(sourceFile(name)));
    }
}

TEST(selfDescription, toolHeaderIsWhatItsConfigurationGives) {
    ScratchFolder folder;
    writeHeaderFile(folder.file("appVersion.h"),
                    readBuildInfo(std::string(SOURCE_ROOT) + "/apps/buildmark/appVersion.conf"));
    const std::string written = folder.read("appVersion.h");
    // The guard follows the clock at writing, so the fresh one is swapped for the fixed digits
    // expected in the checked-in header. Nothing else is replaced: the date must match as written.
    EXPECT_EQ(replaced(written, stampsIn(written).guard, "20190725094803"),
              platformText(sourceFile("apps/buildmark/appVersion.h")));
}
