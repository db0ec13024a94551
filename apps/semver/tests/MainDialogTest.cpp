#include "gui/MainDialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "VersionFiles.h"
#include "VersionValues.h"
#include "core/SemVer.h"

using core::semver::VersionData;

namespace {

// Creation order of the dialog's own controls.
enum Child { companyField = 3, productField, copyrightField, firstLoaded = 10, firstCounter = 14 };

// A dialog built as the application builds it: the record holds this run's raised values and the
// dialog is given the values as loaded.
class MainDialogTest : public testing::Test {
protected:
    void SetUp() override { build(loaded, raised); }
    void TearDown() override {
        if (!wxTheApp->IsScheduledForDestruction(dialog)) dialog->Destroy();
        wxTheApp->ProcessIdle();
    }

    void build(const VersionData& commit, const VersionData& current) {
        core::semver::SemVer::instance()->data = current;
        dialog = new gui::MainDialog(commit);
    }
    // Rebuilds the dialog for other values.
    void rebuild(const VersionData& commit, const VersionData& current) {
        dialog->Destroy();
        wxTheApp->ProcessIdle();
        build(commit, current);
    }

    wxWindow* child(int index) const {
        const wxWindowList& children = dialog->GetChildren();
        return children.Item(static_cast<size_t>(index))->GetData();
    }
    wxString text(int index) const { return static_cast<wxTextCtrl*>(child(index))->GetValue(); }
    wxString label(int index) const { return child(index)->GetLabel(); }
    wxSpinCtrl* spin(int counter) const { return dynamic_cast<wxSpinCtrl*>(child(firstCounter + counter)); }

    // Sends a button's click as the toolkit does when the user presses it.
    void click(wxWindowID id) {
        wxWindow* button = dialog->FindWindow(id);
        ASSERT_NE(button, nullptr);
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    const VersionData& record() const { return core::semver::SemVer::instance()->data; }
    bool closed() const { return wxTheApp->IsScheduledForDestruction(dialog); }

    const VersionData loaded = makeData("Acme", "Rocket", "(c) Acme", 1, 4, 7, 20, 1600000000);
    const VersionData raised = makeData("Acme", "Rocket", "(c) Acme", 2, 4, 7, 21, 1700000000);
    gui::MainDialog* dialog = nullptr;
};

}  // namespace

TEST_F(MainDialogTest, ControlsShowTheRecordAndRowTwoTheValuesAsLoaded) {
    EXPECT_EQ(text(companyField), "Acme");
    EXPECT_EQ(text(productField), "Rocket");
    EXPECT_EQ(text(copyrightField), "(c) Acme");
    const std::vector<wxString> loadedRow = {"1", "4", "7", "20"};
    const std::vector<int> raisedRow = {2, 4, 7, 21};
    for (int counter = 0; counter < 4; ++counter) {
        SCOPED_TRACE("counter " + std::to_string(counter));
        EXPECT_EQ(label(firstLoaded + counter), loadedRow[counter]);
        ASSERT_NE(spin(counter), nullptr);
        EXPECT_EQ(spin(counter)->GetValue(), raisedRow[counter]);
    }
    EXPECT_EQ(loaded, dialog->commitData);
    EXPECT_EQ(raised, dialog->editData);
}

TEST_F(MainDialogTest, LabelsAreItalicAndInOrder) {
    const std::vector<std::pair<int, wxString>> labels = {{0, "Company name :"}, {1, "Product name :"},
                                                          {2, "Copyright :"},    {6, "Major"},
                                                          {7, "Minor"},          {8, "Patch"},
                                                          {9, "Build"}};
    for (const auto& [index, text] : labels) {
        SCOPED_TRACE(text.utf8_string());
        auto* shown = dynamic_cast<wxStaticText*>(child(index));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->GetLabel(), text);
        EXPECT_EQ(shown->GetFont().GetStyle(), wxFONTSTYLE_ITALIC);
    }
}

TEST_F(MainDialogTest, OkWithoutEditsCommitsTheRaisedValues) {
    click(wxID_OK);
    EXPECT_TRUE(closed());
    EXPECT_EQ(raised, record());
}

TEST_F(MainDialogTest, OkAfterEditsCommitsWhatIsShownButKeepsTheBuildDate) {
    static_cast<wxTextCtrl*>(child(companyField))->SetValue("");
    static_cast<wxTextCtrl*>(child(productField))->SetValue("Rocket II");
    static_cast<wxTextCtrl*>(child(copyrightField))->SetValue("(c) 2024");
    const int edited[] = {3, 0, 9, 2147483647};
    for (int counter = 0; counter < 4; ++counter) spin(counter)->SetValue(edited[counter]);
    const std::uint64_t loadedRow[] = {loaded.major, loaded.minor, loaded.patch, loaded.build};
    for (int counter = 0; counter < 4; ++counter) {
        EXPECT_EQ(label(firstLoaded + counter), std::to_string(loadedRow[counter])) << "row 2 follows edits";
    }

    click(wxID_OK);
    EXPECT_TRUE(closed());
    EXPECT_EQ(makeData("", "Rocket II", "(c) 2024", 3, 0, 9, 2147483647, raised.buildDate), record());
}

TEST_F(MainDialogTest, CancelEscapeAndCloseRequestRestoreTheValuesAsLoaded) {
    const struct {
        const char* way;
        std::function<void(gui::MainDialog*)> close;
    } ways[] = {
        {"Cancel button",
         [this](gui::MainDialog*) { click(wxID_CANCEL); }},
        {"Escape key",
         [](gui::MainDialog* shown) {
             wxKeyEvent escape(wxEVT_CHAR_HOOK);
             escape.m_keyCode = WXK_ESCAPE;
             escape.SetEventObject(shown);
             shown->GetEventHandler()->ProcessEvent(escape);
         }},
        {"close request",
         [](gui::MainDialog* shown) {
             wxCloseEvent request(wxEVT_CLOSE_WINDOW, shown->GetId());
             request.SetEventObject(shown);
             request.SetCanVeto(true);
             shown->GetEventHandler()->ProcessEvent(request);
             EXPECT_FALSE(request.GetVeto());
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        rebuild(loaded, raised);
        static_cast<wxTextCtrl*>(child(companyField))->SetValue("edited, then dropped");
        spin(3)->SetValue(99);
        way.close(dialog);
        EXPECT_TRUE(closed());
        EXPECT_EQ(loaded, record());
    }
}

TEST_F(MainDialogTest, AcceptOnTheNeverShownDialogStoresTheRecordAsItWas) {
    ASSERT_FALSE(dialog->IsShown());
    dialog->accept();
    EXPECT_TRUE(closed());
    EXPECT_EQ(raised, record());
}

TEST_F(MainDialogTest, SpinControlsHoldThirtyTwoBitCounters) {
    for (int counter = 0; counter < 4; ++counter) {
        SCOPED_TRACE("counter " + std::to_string(counter));
        EXPECT_EQ(spin(counter)->GetMin(), 0);
        EXPECT_EQ(spin(counter)->GetMax(), 2147483647);
        EXPECT_TRUE(spin(counter)->IsEnabled());
    }
}

TEST_F(MainDialogTest, SizeRulesAndTitle) {
    EXPECT_EQ(dialog->GetTitle(), "Vernick - v.1.0.1 b78");
    EXPECT_GE(dialog->GetSize().GetWidth(), 300);
    EXPECT_EQ(dialog->GetMinSize().GetWidth(), 300);
    EXPECT_EQ(dialog->GetMinSize().GetHeight(), -1);
    EXPECT_FALSE(dialog->HasFlag(wxRESIZE_BORDER));
    EXPECT_EQ(dialog->GetParent(), nullptr);
}

// A counter above the spin controls' range is shown in full, read-only, and kept exactly.
TEST_F(MainDialogTest, CountersAboveThirtyTwoBitsAreShownAndKept) {
    const std::uint64_t big[] = {2147483648ull, 4294967296ull, std::numeric_limits<std::uint64_t>::max()};
    for (const std::uint64_t value : big) {
        SCOPED_TRACE(std::to_string(value));
        VersionData current = raised;
        current.build = value;
        current.major = value;
        VersionData commit = loaded;
        commit.build = value - 1;
        rebuild(commit, current);

        EXPECT_EQ(label(firstLoaded + 3), std::to_string(value - 1));
        for (const int counter : {0, 3}) {
            auto* field = dynamic_cast<wxTextCtrl*>(child(firstCounter + counter));
            ASSERT_NE(field, nullptr) << "counter " << counter;
            EXPECT_EQ(field->GetValue(), std::to_string(value));
            EXPECT_FALSE(field->IsEditable());
            EXPECT_FALSE(field->GetToolTipText().empty());
        }
        spin(2)->SetValue(8);

        click(wxID_OK);
        VersionData expected = current;
        expected.patch = 8;
        EXPECT_EQ(expected, record());
    }
}

TEST_F(MainDialogTest, TheLargestSpinValueIsStillASpinControl) {
    VersionData current = raised;
    current.build = 2147483647;
    rebuild(loaded, current);
    ASSERT_NE(spin(3), nullptr);
    EXPECT_EQ(spin(3)->GetValue(), 2147483647);
    dialog->accept();
    EXPECT_EQ(record().build, 2147483647u);
}
