/*
 * Runs the tool once in a scratch folder filled from a case, then checks both outputs, the exit
 * status and the files left behind.
 */
#include "runCase.h"

#include <gtest/gtest.h>

#include "buildmarkRun.h"
#include "stamps.h"

void expectRun(const runCase& c) {
    SCOPED_TRACE(c.name);
    scratchFolder folder;
    for (const auto& [name, contents] : c.before) folder.write(name, contents);
    const childResult result = runBuildmark(c.arguments, {folder.path(), c.input});
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, c.status);

    // The names are compared as a sequence, so c.after has to yield them in the order that names()
    // returns.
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
        EXPECT_EQ(folder.read(name), withStamps(contents, found));
    }
}
