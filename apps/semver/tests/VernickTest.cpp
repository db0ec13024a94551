#include "gui/Vernick.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>

#include "FolderContents.h"
#include "ScratchFolder.h"
#include "launcher/VernickRun.h"
#include "VernickTexts.h"
#include "VersionFiles.h"
#include "replaced.h"
#include "core/SemVer.h"
#include "gui/MainDialog.h"

using testsupport::ScratchFolder;

using core::semver::VersionData;
using testsupport::raisedXml;
using testsupport::rocketHeader;
using testsupport::rocketXml;
using testsupport::storedXml;
using testsupport::withCounters;

namespace {

// Runs the application's start-up and exit hooks for a started run in a scratch working directory, with
// the event loop's part (closing the dialog) done by the test.
class VernickTest : public testing::Test {
protected:
    void SetUp() override {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        core::semver::SemVer::instance()->data = VersionData();
        core::semver::SemVer::instance()->loaded = false;
    }
    void TearDown() override {
        if (gui::MainDialog* left = dialog()) left->Destroy();
        wxTheApp->ProcessIdle();
        std::filesystem::current_path(previous);
    }

    // A started run with these arguments after the program name, then, as the launcher does for a run that
    // needs the dialog, OnInit when showDialog.
    bool start(const std::vector<std::string>& args, bool showDialog = true) {
        CommandLine switches;
        const std::vector<const char*>& all = argv(args);
        if (!switches.parse(static_cast<int>(all.size()), all.data())) return false;
        before = std::time(nullptr);
        current = std::make_unique<VernickRun>(switches);
        Vernick::attach(current.get());
        const bool started = current->start() && (!showDialog || app().OnInit());
        after = std::time(nullptr);
        return started;
    }
    // The program's name, then args.
    std::vector<const char*>& argv(const std::vector<std::string>& args) {
        arguments = {"Vernick"};
        for (const std::string& arg : args) arguments.push_back(arg.c_str());
        return arguments;
    }
    // What the event loop does once the dialog is closed: delete it; then the exit hook.
    int finish() {
        wxTheApp->ProcessIdle();
        EXPECT_EQ(dialog(), nullptr) << "the dialog outlived its close";
        return app().OnExit();
    }
    void click(wxWindowID id) {
        gui::MainDialog* shown = dialog();
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(shown->IsShown());
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(shown->FindWindow(id));
        shown->FindWindow(id)->GetEventHandler()->ProcessEvent(event);
    }

    static Vernick& app() { return wxGetApp(); }
    // The dialog that is still open, if any.
    static gui::MainDialog* dialog() {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* found = dynamic_cast<gui::MainDialog*>(window);
            if (found && !wxTheApp->IsScheduledForDestruction(found)) return found;
        }
        return nullptr;
    }
    const VersionData& record() const { return core::semver::SemVer::instance()->data; }

    // Expects version.xml to be expected with a build date of this run's start-up for "@DATE@"; returns that date.
    std::int64_t expectSavedWithRunDate(const std::string& expected) const {
        return testsupport::expectSavedWithRunDate(dir.read("version.xml"), expected, before, after);
    }

    ScratchFolder dir;
    std::filesystem::path previous;
    std::vector<const char*> arguments;
    std::unique_ptr<VernickRun> current;
    std::time_t before = 0;
    std::time_t after = 0;
};

struct Increment {
    const char* name;
    std::vector<std::string> args;
    std::uint64_t major, minor, patch, build;
};

class VernickIncrementTest : public VernickTest, public testing::WithParamInterface<Increment> {};

const Increment increments[] = {
    {"none", {"-s"}, 1, 4, 7, 21},
    {"major", {"-s", "-M"}, 2, 4, 7, 21},
    {"minor", {"-s", "-m"}, 1, 5, 7, 21},
    {"patch", {"-s", "-p"}, 1, 4, 8, 21},
    {"all", {"-s", "-M", "-m", "-p"}, 2, 5, 8, 21},
    {"longNames", {"--silent", "--major", "--minor", "--patch"}, 2, 5, 8, 21},
};

}  // namespace

// The dialog's accept sequence, OK without edits, stores exactly what a silent run stores without the dialog.
TEST_P(VernickIncrementTest, DialogOkStoresWhatTheRunWithoutTheDialogStores) {
    const Increment& c = GetParam();
    const std::string expected = withCounters(rocketXml, c.major, c.minor, c.patch, c.build);
    dir.write("version.xml", storedXml);
    ASSERT_TRUE(start(c.args, false));
    EXPECT_FALSE(current->needsDialog());
    EXPECT_EQ(current->finish(), 0);
    expectSavedWithRunDate(expected);

    dir.write("version.xml", storedXml);
    ASSERT_TRUE(start(c.args));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(record().major, c.major);
    EXPECT_EQ(record().build, c.build);
    click(wxID_OK);
    EXPECT_EQ(finish(), 0);
    expectSavedWithRunDate(expected);
    EXPECT_FALSE(std::filesystem::exists(dir.file("version.h")));
}

INSTANTIATE_TEST_SUITE_P(Switches, VernickIncrementTest, testing::ValuesIn(increments),
                         [](const testing::TestParamInfo<Increment>& info) { return std::string(info.param.name); });

// The toolkit's own options are no options of this program: they never reach the toolkit.
TEST_F(VernickTest, RejectedCommandLinesTouchNothing) {
    const std::vector<std::vector<std::string>> lines = {
        {"-h"}, {"--help"}, {"-x"}, {"/s"}, {"-s", "extra"}, {"--display=:5", "-s"}, {"-s", "--g-fatal-warnings"}};
    dir.write("version.xml", storedXml);
    const auto untouched = testsupport::contentsOf(dir.path(), testsupport::FileTimes::compared);
    for (const auto& line : lines) {
        SCOPED_TRACE(line.front());
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        std::vector<const char*>& all = argv(line);
        all.push_back(nullptr);
        EXPECT_EQ(VernickRun::main(static_cast<int>(all.size() - 1), const_cast<char**>(all.data())), -1);
        testing::internal::GetCapturedStdout();
        EXPECT_NE(testing::internal::GetCapturedStderr().find(usage), std::string::npos);
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(testsupport::contentsOf(dir.path(), testsupport::FileTimes::compared), untouched);
    }
}

TEST_F(VernickTest, InteractiveOkStoresTheRaisedValues) {
    dir.write("version.xml", storedXml);
    ASSERT_TRUE(start({"-p", "-r"}));
    click(wxID_OK);
    EXPECT_EQ(finish(), 0);
    const std::int64_t date = expectSavedWithRunDate(withCounters(rocketXml, 1, 4, 8, 21));
    testsupport::expectHeaderWithDate(dir.read("version.h"), withCounters(rocketHeader, 1, 4, 8, 21), date);
}

TEST_F(VernickTest, InteractiveCancelStoresTheValuesAsLoaded) {
    dir.write("version.xml", storedXml);
    ASSERT_TRUE(start({"-M"}));
    click(wxID_CANCEL);
    EXPECT_EQ(finish(), 0);
    EXPECT_EQ(dir.read("version.xml"), storedXml);
}

// Without a file to load, even a silent run asks the user, starting from the record's defaults.
TEST_F(VernickTest, SilentRunWithoutVersionFileShowsTheDialog) {
    ASSERT_TRUE(start({"-s"}));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->IsShown());
    EXPECT_EQ(dialog()->editData.build, 1u);
    EXPECT_EQ(dialog()->commitData.build, 0u);
    const std::int64_t created = dialog()->commitData.buildDate;
    click(wxID_CANCEL);
    EXPECT_EQ(finish(), 0);
    EXPECT_EQ(dir.read("version.xml"),
              replaced(withCounters(testsupport::blankXml, 0, 0, 0, 0), "@DATE@", std::to_string(created)));
}

// Neither file is replaced unless both can be: a header without its raise carries a number that the next run
// hands out again, a raise without its header one that no build carries.
TEST_F(VernickTest, FailedSaveGivesMinusOneAndWritesNoHeader) {
    dir.write("version.xml", storedXml);
    ASSERT_TRUE(start({"-s", "-r"}));
    click(wxID_OK);
    std::filesystem::remove(dir.file("version.xml"));
    std::filesystem::create_directory(dir.file("version.xml"));  // cannot be replaced by a file
    testing::internal::CaptureStderr();
    EXPECT_EQ(finish(), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(saveFailure), std::string::npos);
    EXPECT_FALSE(core::semver::SemVer::instance()->loaded);
    EXPECT_FALSE(std::filesystem::exists(dir.file("version.h")));
}

TEST_F(VernickTest, FailedHeaderGivesMinusOneAndKeepsTheRecord) {
    dir.write("version.xml", storedXml);
    std::filesystem::create_directory(dir.file("version.h"));
    ASSERT_TRUE(start({"-s", "-r"}));
    click(wxID_OK);
    testing::internal::CaptureStderr();
    EXPECT_EQ(finish(), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(headerFailure), std::string::npos);
    EXPECT_FALSE(core::semver::SemVer::instance()->loaded);
    EXPECT_EQ(dir.read("version.xml"), storedXml);
}
