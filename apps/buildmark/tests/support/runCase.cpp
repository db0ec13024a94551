#include "runCase.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "buildmarkRun.h"
#include "platformText.h"
#include "replaced.h"
#include "stamps.h"

using testsupport::ScratchFolder;

namespace {

// What the run keeps the record in: the last -f or --confFile, else appVersion.conf.
std::string confFileOf(const std::vector<std::string>& arguments) {
    std::string name = "appVersion.conf";
    for (std::size_t at = 0; at + 1 < arguments.size(); ++at)
        if (arguments[at] == "-f" || arguments[at] == "--confFile") name = arguments[at + 1];
    return name;
}

// `text`, written with LF, with the line ends that the files of a run of `c` get: those of the configuration it
// starts from, as its first line feed shows, or the platform's for a new one or one without a line feed.
std::string withRunLineEnds(const runCase& c, const std::string& text) {
    const auto conf = c.before.find(confFileOf(c.arguments));
    const std::size_t lineFeed = conf == c.before.end() ? std::string::npos : conf->second.find('\n');
    if (lineFeed == std::string::npos) return platformText(text);
    const bool crlf = lineFeed > 0 && conf->second[lineFeed - 1] == '\r';
    return crlf ? replaced(text, "\n", "\r\n") : text;
}

}  // namespace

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
        // one it writes has the line ends of the record.
        const bool kept = std::any_of(c.before.begin(), c.before.end(),
                                      [&contents](const auto& file) { return file.second == contents; });
        EXPECT_EQ(folder.read(name), kept ? contents : withRunLineEnds(c, withStamps(contents, found)));
    }
}
