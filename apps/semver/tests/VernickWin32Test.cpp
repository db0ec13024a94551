// Vernick.exe as Windows starts it: many runs at once on one folder, and a GUI program started with no
// redirected output from a process that has a console, as from a command prompt.
#include <windows.h>

#include <memory>
#include <vector>

#include "VernickRunTest.h"
#include "platformText.h"
#include "replaced.h"
#include "core/WidePath.h"

using core::semver::widePath;
using testsupport::storedXml;

namespace {

class VernickWin32Test : public VernickRunTest {};

// Runs Vernick with args in folder, inheriting nothing but the console of this process: no standard
// handle is given to it. Its exit code, or -9 when it is still running after 60 s (a box waiting for a
// person, say).
int runOnConsole(const std::string& folder, const std::string& args) {
    std::wstring line = widePath("\"" + std::string(VERNICK_PATH) + "\" " + args);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(widePath(VERNICK_PATH).c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        widePath(folder).c_str(), &startup, &started))
        return -2;
    CloseHandle(started.hThread);
    DWORD code = static_cast<DWORD>(-9);
    if (WaitForSingleObject(started.hProcess, 60000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(started.hProcess, &code);
    } else {
        TerminateProcess(started.hProcess, 1);
    }
    CloseHandle(started.hProcess);
    return static_cast<int>(code);
}

// A console of this process's own; the standard handles that the test program had stay as they were.
class OwnConsole {
public:
    OwnConsole() {
        const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
        const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
        FreeConsole();
        ready = AllocConsole() != 0;
        SetStdHandle(STD_OUTPUT_HANDLE, out);
        SetStdHandle(STD_ERROR_HANDLE, err);
    }
    ~OwnConsole() { FreeConsole(); }
    OwnConsole(const OwnConsole&) = delete;
    OwnConsole& operator=(const OwnConsole&) = delete;

    bool ready = false;
};

}  // namespace

// Each run takes the folder's lock from its load to its last write: none loses another's raise.
TEST_F(VernickWin32Test, ParallelSilentRunsRaiseTheBuildOncePerRun) {
    constexpr int runs = 20;
    dir.write("version.xml", storedXml);
    before = std::time(nullptr);
    std::vector<std::unique_ptr<testsupport::ChildProcess>> started;
    for (int run = 0; run < runs; ++run)
        started.push_back(std::make_unique<testsupport::ChildProcess>(vernick({"-s"})));
    for (auto& child : started) {
        const testsupport::Finished finished = child->wait();
        EXPECT_EQ(finished.status, 0) << finished.err;
        EXPECT_EQ(finished.out, platformText(logoLine));
    }
    after = std::time(nullptr);
    expectSavedWithRunDate(testsupport::withCounters(testsupport::rocketXml, 1, 4, 7, 20 + runs));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"version.xml"}) << "no temporary, no lock file";
}

// Started from a console without redirections, the GUI program attaches to that console, writes there and
// releases it at exit, through the log console; a rejected command line's usage goes there too and the run
// ends at once, with no box to wait for a person. (Wine shows that console's text on the terminal of the
// test, where its screen cannot be read back.)
TEST_F(VernickWin32Test, RunsOnTheConsoleOfTheProcessThatStartedIt) {
    const OwnConsole console;
    ASSERT_TRUE(console.ready) << "no console: a desktop (a display under Wine) is needed";
    dir.write("version.xml", storedXml);
    before = std::time(nullptr);
    EXPECT_EQ(runOnConsole(dir.path(), "-s -r"), 0);
    after = std::time(nullptr);
    const std::int64_t date = expectSavedWithRunDate(testsupport::raisedXml);
    expectHeaderWithDate(testsupport::raisedHeader, date);

    const auto untouched = testsupport::contentsOf(dir.path(), testsupport::FileTimes::compared);
    EXPECT_EQ(runOnConsole(dir.path(), "-x"), -1);
    EXPECT_EQ(runOnConsole(dir.path(), "--help"), -1);
    EXPECT_EQ(testsupport::contentsOf(dir.path(), testsupport::FileTimes::compared), untouched);
}
