// Interactive runs of the real program under a window manager: keys sent to the dialog once it has the
// focus, a close request from the window system, and the files that each way of closing leaves.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "VernickRunTest.h"
#include "replaced.h"
#include "scopedEnvironment.h"

using testsupport::storedXml;

namespace {

class VernickDialogRunTest : public VernickRunTest {
protected:
    void SetUp() override {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::string lastFailure;
        while (tool({"wmctrl", "-m"}).status != 0) {
            // On a loaded machine openbox has been seen to give up during its start; start it again.
            if (!windowManager || !windowManager->running()) {
                if (windowManager) lastFailure = windowManager->err();
                windowManager = std::make_unique<testsupport::ChildProcess>(testsupport::Launch{{"openbox"}});
            }
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no window manager: " << lastFailure;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    // Starts Vernick with args and extra environment entries; returns its dialog's window id once it is
    // mapped and has the focus.
    std::string openDialog(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
        testsupport::Launch launch = vernick(args);
        launch.env.insert(launch.env.end(), env.begin(), env.end());
        return openDialogOf(launch);
    }
    std::string openDialogOf(const testsupport::Launch& launch) {
        before = std::time(nullptr);
        program = std::make_unique<testsupport::ChildProcess>(launch);
        const testsupport::Finished found =
            tool({"xdotool", "search", "--sync", "--onlyvisible", "--name", dialogTitlePattern});
        const std::string window = found.out.substr(0, found.out.find('\n'));
        EXPECT_EQ(found.status, 0) << "no dialog appeared: " << program->err();
        EXPECT_EQ(tool({"xdotool", "windowfocus", "--sync", window}).status, 0);
        return window;
    }
    // Waits for the end of the program; its exit status.
    int finish() {
        const int status = program->wait().status;
        after = std::time(nullptr);
        return status;
    }
    static void press(const std::string& keys) { EXPECT_EQ(tool({"xdotool", "key", keys}).status, 0) << keys; }

    std::unique_ptr<testsupport::ChildProcess> windowManager;
    std::unique_ptr<testsupport::ChildProcess> program;
};

struct Dismissal {
    const char* name;
    std::function<void(const std::string& window)> close;
};

class VernickDismissTest : public VernickDialogRunTest, public testing::WithParamInterface<Dismissal> {};

const Dismissal dismissals[] = {
    {"cancelButton",
     [](const std::string&) {
         EXPECT_EQ(VernickRunTest::tool({"xdotool", "key", "alt+c"}).status, 0);
     }},
    {"escapeKey",
     [](const std::string&) {
         EXPECT_EQ(VernickRunTest::tool({"xdotool", "key", "Escape"}).status, 0);
     }},
    {"closeRequest",
     [](const std::string& window) {
         EXPECT_EQ(VernickRunTest::tool({"wmctrl", "-i", "-c", window}).status, 0);
     }},
};

// For as long as it lives, the keyboard has a key for é (a French layout). Without one, xdotool types é by
// giving a spare key that character for a moment, and a program that reads the key only after the moment
// (on a busy machine) finds no character on it.
class KeyboardWithEAcute {
public:
    KeyboardWithEAcute() { EXPECT_EQ(VernickRunTest::tool({"setxkbmap", "-layout", "fr"}).status, 0); }
    ~KeyboardWithEAcute() { EXPECT_EQ(VernickRunTest::tool({"setxkbmap", "-layout", "us"}).status, 0); }
    KeyboardWithEAcute(const KeyboardWithEAcute&) = delete;
    KeyboardWithEAcute& operator=(const KeyboardWithEAcute&) = delete;
};

}  // namespace

TEST_F(VernickDialogRunTest, ReturnAcceptsTheRaisedValues) {
    dir.write("version.xml", storedXml);
    openDialog({"-r", "-m"});
    press("Return");
    ASSERT_EQ(finish(), 0) << program->err();
    EXPECT_EQ(program->out(), logoLine);

    const std::int64_t date = expectSavedWithRunDate(testsupport::withCounters(testsupport::rocketXml, 1, 5, 7, 21));
    expectHeaderWithDate(testsupport::withCounters(testsupport::rocketHeader, 1, 5, 7, 21), date);
}

// The dialog opens with the keyboard in the company name, whose text the typing replaces; what is typed is
// stored in the environment's encoding.
TEST_F(VernickDialogRunTest, TypingStartsInTheCompanyNameAndIsSavedOnOk) {
    dir.write("version.xml", storedXml);
    const KeyboardWithEAcute keyboard;  // before the program reads the keyboard's layout
    openDialog({}, {"LANG=C.UTF-8", "LC_ALL="});
    // The program reads the keys only once all have been typed, as on a busy machine.
    program->sendSignal(SIGSTOP);
    EXPECT_EQ(tool({"xdotool", "type", "--delay", "20", "Caf\xc3\xa9 Ltd"}).status, 0);
    program->sendSignal(SIGCONT);
    press("Return");
    ASSERT_EQ(finish(), 0) << program->err();

    expectSavedWithRunDate(replaced(testsupport::raisedXml, "<companyName>Acme</companyName>",
                                    "<companyName>Caf\xc3\xa9 Ltd</companyName>"));
}

TEST_P(VernickDismissTest, KeepsTheValuesAsLoaded) {
    dir.write("version.xml", storedXml);
    const std::string window = openDialog({"-r", "-M", "-p"});
    GetParam().close(window);
    ASSERT_EQ(finish(), 0) << program->err();

    EXPECT_EQ(dir.read("version.xml"), storedXml);
    EXPECT_EQ(dir.read("version.h"), testsupport::storedHeader);
}

// What is typed into the major counter's field (loaded as 1), how the field is left before Return accepts the
// dialog, and the major number stored.
struct CounterEntry {
    const char* name;
    const char* typed;
    bool tabAway;
    std::uint64_t stored;
};

class VernickCounterEntryTest : public VernickDialogRunTest, public testing::WithParamInterface<CounterEntry> {};

const CounterEntry counterEntries[] = {
    {"number", "42", false, 42},
    {"numberLeft", "42", true, 42},
    {"letters", "abc", false, 1},
    {"lettersLeft", "abc", true, 1},
    {"nothingLeft", "", true, 1},
    {"negativeLeft", "-5", true, 1},
    {"tooLargeLeft", "2147483648", true, 1},
};

TEST_P(VernickCounterEntryTest, StoresANumberAndKeepsTheLastValidValueForAnythingElse) {
    const CounterEntry& entry = GetParam();
    dir.write("version.xml", storedXml);
    openDialog({});
    // From the company name to the major counter, its text selected.
    for (const char* key : {"Tab", "Tab", "Tab", "ctrl+a"}) press(key);
    if (*entry.typed) {
        EXPECT_EQ(tool({"xdotool", "type", "--", entry.typed}).status, 0);
    } else {
        press("BackSpace");
    }
    if (entry.tabAway) press("Tab");
    press("Return");
    ASSERT_EQ(finish(), 0) << program->err();

    expectSavedWithRunDate(testsupport::withCounters(testsupport::rocketXml, entry.stored, 4, 7, 21));
}

INSTANTIATE_TEST_SUITE_P(Entries, VernickCounterEntryTest, testing::ValuesIn(counterEntries),
                         [](const testing::TestParamInfo<CounterEntry>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Dismissals, VernickDismissTest, testing::ValuesIn(dismissals),
                         [](const testing::TestParamInfo<Dismissal>& info) { return std::string(info.param.name); });

// Without a file to load, even a silent run asks the user; OK then creates the file.
TEST_F(VernickDialogRunTest, SilentRunWithoutVersionFileShowsTheDialog) {
    openDialog({"-s"});
    press("Return");
    ASSERT_EQ(finish(), 0) << program->err();

    EXPECT_NE(program->err().find(loadFailure), std::string::npos) << program->err();
    expectSavedWithRunDate(testsupport::withCounters(testsupport::blankXml, 0, 0, 0, 1));
}

namespace {

// Where the keyboard goes from the build field (reached from the company name by six Tabs), and the file
// that Space on that button leaves.
struct TabStop {
    const char* name;
    int tabsAfterBuild;
    bool accepted;
};

class VernickTabOrderTest : public VernickDialogRunTest, public testing::WithParamInterface<TabStop> {};

const TabStop tabStops[] = {
    {"okFirst", 1, true},
    {"thenCancel", 2, false},
};

}  // namespace

TEST_P(VernickTabOrderTest, GoesFromTheBuildFieldToOkThenCancel) {
    dir.write("version.xml", storedXml);
    openDialog({});
    for (int tab = 0; tab < 6 + GetParam().tabsAfterBuild; ++tab) press("Tab");
    press("space");
    ASSERT_EQ(finish(), 0) << program->err();
    if (GetParam().accepted) {
        expectSavedWithRunDate(testsupport::raisedXml);
    } else {
        EXPECT_EQ(dir.read("version.xml"), storedXml);
    }
}

INSTANTIATE_TEST_SUITE_P(Stops, VernickTabOrderTest, testing::ValuesIn(tabStops),
                         [](const testing::TestParamInfo<TabStop>& info) { return std::string(info.param.name); });

// Without a session bus, GLib would start dbus-launch from the PATH, here one in the project's folder that
// says when it ran: the dialog run starts no program at all.
TEST_F(VernickDialogRunTest, StartsNoProgramWithoutASessionBus) {
    dir.write("version.xml", storedXml);
    const testsupport::ScratchFolder marks, runtime;
    for (const char* name : {"dbus-launch", "dbus-daemon", "at-spi-bus-launcher"}) {
        dir.write(name, "#!/bin/sh\ntouch '" + marks.file(name) + "'\n");
        std::filesystem::permissions(dir.file(name), std::filesystem::perms::owner_all);
    }
    // The accessibility bridge, which the other tests switch off, is what asks for the bus.
    const scopedEnvironment noBus({{"DBUS_SESSION_BUS_ADDRESS", nullptr}, {"NO_AT_BRIDGE", nullptr}});
    testsupport::Launch launch = vernick({});
    launch.env.erase(std::remove(launch.env.begin(), launch.env.end(), "NO_AT_BRIDGE=1"), launch.env.end());
    const char* path = std::getenv("PATH");
    launch.env.push_back("PATH=.:" + std::string(path ? path : "/usr/bin:/bin"));
    launch.env.push_back("XDG_RUNTIME_DIR=" + runtime.path());
    openDialogOf(launch);
    press("Escape");
    ASSERT_EQ(finish(), 0) << program->err();
    EXPECT_EQ(program->err(), "");
    EXPECT_TRUE(marks.names().empty()) << marks.names().front() << " ran";
}

namespace {

// A display of its own for a test that stops or kills it: scripts/with-xvfb.sh, whose server is its child.
class DisposableDisplay {
public:
    DisposableDisplay() : script(testsupport::Launch{{WITH_XVFB_PATH}}) {
        while (script.out().find('\n') == std::string::npos && script.running())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        name = script.out().substr(0, script.out().find('\n'));
    }
    ~DisposableDisplay() {
        if (server > 0) ::kill(server, SIGCONT);
        script.sendSignal(SIGTERM);
        script.wait();
    }
    DisposableDisplay(const DisposableDisplay&) = delete;
    DisposableDisplay& operator=(const DisposableDisplay&) = delete;

    // The server stops answering, as a stopped or swapped-out one does.
    void freeze() {
        server = serverProcess();
        ASSERT_GT(server, 0);
        ::kill(server, SIGSTOP);
    }
    // The server is killed: its connections break.
    void kill() {
        script.sendSignal(SIGTERM);
        script.wait();
    }
    std::string environment() const { return "DISPLAY=" + name; }
    const std::string& display() const { return name; }

private:
    // The script's child, found by its parent's process id.
    int serverProcess() const {
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            std::ifstream stat(entry.path() / "stat");
            std::string pid, command, state;
            int parent = 0;
            if (stat >> pid >> command >> state >> parent && parent == script.processId()) return std::stoi(pid);
        }
        return -1;
    }

    testsupport::ChildProcess script;
    std::string name;
    int server = -1;
};

}  // namespace

namespace {

// When the display's server is killed: a time into the run's start, or none for once the dialog is on screen.
struct Kill {
    const char* name;
    std::chrono::milliseconds after;
};

class VernickDisplayKillTest : public VernickDialogRunTest, public testing::WithParamInterface<Kill> {};

const Kill kills[] = {
    {"whileTheDialogIsOpen", std::chrono::milliseconds(-1)},
    {"at30msIntoTheStart", std::chrono::milliseconds(30)},
    {"at100msIntoTheStart", std::chrono::milliseconds(100)},
    {"at300msIntoTheStart", std::chrono::milliseconds(300)},
};

}  // namespace

// A server killed at any time of a dialog run: status 255, one line (once the toolkit has the display, the one
// that names it), and every file as it was.
TEST_P(VernickDisplayKillTest, EndsWithOneLineAndTouchesNothing) {
    dir.write("version.xml", storedXml);
    const auto untouched = testsupport::contentsOf(dir.path(), testsupport::FileTimes::compared);
    DisposableDisplay display;
    testsupport::Launch launch = vernick({"-r", "-M"});
    launch.env.push_back(display.environment());
    program = std::make_unique<testsupport::ChildProcess>(launch);
    const bool open = GetParam().after.count() < 0;
    if (open) {
        const testsupport::Finished found = testsupport::runToEnd(
            testsupport::Launch{{"xdotool", "search", "--sync", "--onlyvisible", "--name", dialogTitlePattern},
                                ".",
                                {display.environment()}});
        ASSERT_EQ(found.status, 0) << program->err();
    } else {
        std::this_thread::sleep_for(GetParam().after);
    }
    display.kill();
    EXPECT_EQ(finish(), 255);
    const std::string err = program->err();
    if (open) {
        EXPECT_EQ(err, "unable to show the dialog: the display " + display.display() + " went away\n");
    } else {
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.rfind("unable to show the dialog", 0), 0u) << err;
    }
    EXPECT_EQ(testsupport::contentsOf(dir.path(), testsupport::FileTimes::compared), untouched);
}

INSTANTIATE_TEST_SUITE_P(Kills, VernickDisplayKillTest, testing::ValuesIn(kills),
                         [](const testing::TestParamInfo<Kill>& info) { return std::string(info.param.name); });

// A server that stops answering while the toolkit starts on it is no display: the run ends by itself, with
// one line, and the next run finds the folder free.
TEST_F(VernickDialogRunTest, DisplayFrozenDuringTheStartIsNoDisplay) {
    dir.write("version.xml", storedXml);
    const auto untouched = testsupport::contentsOf(dir.path(), testsupport::FileTimes::compared);
    DisposableDisplay display;
    testsupport::Launch launch = vernick({"-r"});
    launch.env.push_back(display.environment());
    launch.timeLimit = std::chrono::seconds(60);
    program = std::make_unique<testsupport::ChildProcess>(launch);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    display.freeze();
    EXPECT_EQ(finish(), 255);
    const std::string err = program->err();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.back(), '\n');
    EXPECT_EQ(testsupport::contentsOf(dir.path(), testsupport::FileTimes::compared), untouched);
    EXPECT_EQ(run({"-s"}).status, 0);
}
