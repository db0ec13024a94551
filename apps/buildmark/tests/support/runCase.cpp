#include "runCase.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "buildmarkRun.h"
#include "platformText.h"
#include "stamps.h"

using testsupport::ScratchFolder;

void expectRun(const runCase& c) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    for (const auto& [name, contents] : c.before) folder.write(name, contents);
    const testsupport::Finished result = runBuildmark(c.arguments, folder.path(), c.input);
    EXPECT_EQ(result.out, platformText(c.out));
    EXPECT_EQ(result.err, platformText(c.err));
    EXPECT_EQ(result.status, c.status);

    std::vector<std::string> expectedNames;
    std::string written;
    for (const auto& [name, contents] : c.after) {
        expectedNames.push_back(name);
        written += folder.read(name);
    }
    EXPECT_EQ(folder.names(), expectedNames);
    // The first file's date is the one every file must carry.
    const stamps found = stampsIn(written);
    for (const auto& [name, contents] : c.after) {
        SCOPED_TRACE(name);
        // A file the run leaves as it was, or keeps as a backup, has the bytes of one the folder held before;
        // one it writes has the platform's line ends.
        const bool kept = std::any_of(c.before.begin(), c.before.end(),
                                      [&contents](const auto& file) { return file.second == contents; });
        EXPECT_EQ(folder.read(name), kept ? contents : platformText(withStamps(contents, found)));
    }
}
