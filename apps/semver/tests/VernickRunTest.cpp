#include "VernickRunTest.h"

#ifndef _WIN32
#include "XvfbServer.h"
#endif

namespace {

#ifdef _WIN32
// Under Wine the tests run on the display of the test command (scripts/with-xvfb.sh), in UTC (TZ, which the Windows C
// library reads too, is set for them by the build).
void ensureDisplay() {}
const std::vector<std::string> runEnvironment;
#else
// Started by the first test that runs the program, stopped when the test program ends.
void ensureDisplay() { static testsupport::XvfbServer display; }
const std::vector<std::string> runEnvironment = {"TZ=UTC", "NO_AT_BRIDGE=1"};
#endif

}  // namespace

VernickRunTest::VernickRunTest() { ensureDisplay(); }

testsupport::Launch VernickRunTest::vernick(const std::vector<std::string>& args) const {
    testsupport::Launch launch{{VERNICK_PATH}, dir.path(), runEnvironment};
    launch.args.insert(launch.args.end(), args.begin(), args.end());
    return launch;
}

testsupport::Finished VernickRunTest::run(const std::vector<std::string>& args) {
    before = std::time(nullptr);
    testsupport::Finished finished = testsupport::runToEnd(vernick(args));
    after = std::time(nullptr);
    return finished;
}

testsupport::Finished VernickRunTest::tool(const std::vector<std::string>& args) {
    testsupport::Launch launch{args};
    launch.timeLimit = std::chrono::seconds(30);
    return testsupport::runToEnd(launch);
}

std::int64_t VernickRunTest::expectSavedWithRunDate(const std::string& expected) const {
    return testsupport::expectSavedWithRunDate(dir.read("version.xml"), expected, before, after);
}

void VernickRunTest::expectHeaderWithDate(const std::string& expected, std::int64_t date) const {
    testsupport::expectHeaderWithDate(dir.read("version.h"), expected, date);
}
