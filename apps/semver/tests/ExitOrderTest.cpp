// At exit Vernick on Windows destroys its log console before its version record, which the console may still use.
// The order comes from the application's own static initialisation, so the test runs the real application
// (with -h, which creates both and touches no file) and watches both go when the process exits.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "launcher/VernickRun.h"
#include "core/SemVer.h"
#include "zylTools/consoleWindow.h"

namespace {

bool consoleGone = false;

// The program's record, telling at its destruction whether the console went first. A failure here,
// after the test has passed, fails the run's exit status.
class WatchedRecord : public core::semver::SemVer {
public:
    ~WatchedRecord() override {
        if (consoleGone) return;
        std::fputs("the version record was destroyed before the log console\n", stderr);
        std::_Exit(EXIT_FAILURE);
    }
};

}  // namespace

// The log console asks on its destruction whether the process has a console window. These definitions
// stand in for the platform's, which the linker then leaves out, and note that moment.
namespace zylTools::consoleWindow {

bool attached() {
    consoleGone = true;
    return false;
}

void release() {}

}  // namespace zylTools::consoleWindow

// The dialog that Vernick.exe links in; -h never reaches it.
extern "C" int vernickDialogRun(DialogSession*, char*) { return -1; }

TEST(ExitOrder, TheLogConsoleGoesBeforeTheVersionRecord) {
    core::semver::SemVer::holder() = std::make_unique<WatchedRecord>();
    char program[] = "Vernick";
    char help[] = "-h";
    char* argv[] = {program, help, nullptr};
    EXPECT_EQ(VernickRun::main(2, argv), -1);
    EXPECT_FALSE(consoleGone);
}
