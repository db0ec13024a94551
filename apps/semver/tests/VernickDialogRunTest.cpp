// Interactive runs of the real program under a window manager: keys sent to the dialog once it has the
// focus, a close request from the window system, and the files that each way of closing leaves.
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>

#include "VernickRunTest.h"
#include "replaced.h"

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
        before = std::time(nullptr);
        testsupport::Launch launch = vernick(args);
        launch.env.insert(launch.env.end(), env.begin(), env.end());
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
