#include "gui/MainDialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "VernickTexts.h"
#include "VersionValues.h"
#include "core/SemVer.h"
#include "gui/CounterValidator.h"

using core::semver::VersionData;

namespace {

// The labels that the user sees beside the identity fields and above the counters' columns.
const char* const identityLabels[] = {"Company name :", "Product name :", "Copyright :"};
const char* const counterLabels[] = {"Major", "Minor", "Patch", "Build"};

// Where the user sees a window: the grid that lays it out and its cell, counted row by row.
struct Cell {
    wxFlexGridSizer* grid = nullptr;
    int row = -1;
    int column = -1;
};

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

    // The label of the dialog that shows text; null when there is none.
    wxStaticText* labelShowing(const wxString& text) const {
        for (wxWindow* window : dialog->GetChildren()) {
            auto* label = dynamic_cast<wxStaticText*>(window);
            if (label && label->GetLabel() == text) return label;
        }
        return nullptr;
    }
    static Cell cellOf(wxWindow* window) {
        Cell cell;
        cell.grid = window ? dynamic_cast<wxFlexGridSizer*>(window->GetContainingSizer()) : nullptr;
        if (!cell.grid) return cell;
        int index = 0;
        for (wxSizerItem* item : cell.grid->GetChildren()) {
            if (item->GetWindow() == window) break;
            ++index;
        }
        cell.row = index / cell.grid->GetCols();
        cell.column = index % cell.grid->GetCols();
        return cell;
    }
    // The window of the grid cell that lies rowsDown rows below and columnsRight columns right of the label
    // that shows text; null when there is none.
    wxWindow* fromLabel(const wxString& text, int rowsDown, int columnsRight) const {
        const Cell cell = cellOf(labelShowing(text));
        if (!cell.grid) return nullptr;
        const auto index =
            static_cast<size_t>((cell.row + rowsDown) * cell.grid->GetCols() + cell.column + columnsRight);
        const wxSizerItemList& items = cell.grid->GetChildren();
        return index < items.size() ? items.Item(index)->GetData()->GetWindow() : nullptr;
    }
    // The text field right of an identity label, 0 for the company name.
    wxTextCtrl* field(int identity) const {
        return dynamic_cast<wxTextCtrl*>(fromLabel(identityLabels[identity], 0, 1));
    }
    wxString text(int identity) const { return field(identity)->GetValue(); }
    // What the row of the counters as loaded shows below a counter's label, 0 for major.
    wxString loadedCounter(int counter) const { return fromLabel(counterLabels[counter], 1, 0)->GetLabel(); }
    // The control in the row below that one, which edits the counter to store.
    wxWindow* counterControl(int counter) const { return fromLabel(counterLabels[counter], 2, 0); }
    wxSpinCtrl* spin(int counter) const { return dynamic_cast<wxSpinCtrl*>(counterControl(counter)); }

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
    EXPECT_EQ(text(0), "Acme");
    EXPECT_EQ(text(1), "Rocket");
    EXPECT_EQ(text(2), "(c) Acme");
    const std::vector<wxString> loadedRow = {"1", "4", "7", "20"};
    const std::vector<int> raisedRow = {2, 4, 7, 21};
    for (int counter = 0; counter < 4; ++counter) {
        SCOPED_TRACE("counter " + std::to_string(counter));
        EXPECT_EQ(loadedCounter(counter), loadedRow[counter]);
        ASSERT_NE(spin(counter), nullptr);
        EXPECT_EQ(spin(counter)->GetValue(), raisedRow[counter]);
    }
    EXPECT_EQ(loaded, dialog->commitData);
    EXPECT_EQ(raised, dialog->editData);
}

// The identity labels head the rows of their grid, the counters' labels the columns of theirs.
TEST_F(MainDialogTest, LabelsAreItalicAndInOrder) {
    struct Place {
        const char* text;
        int gridColumns, row, column;
    };
    std::vector<Place> places;
    for (int row = 0; row < 3; ++row) places.push_back({identityLabels[row], 2, row, 0});
    for (int column = 0; column < 4; ++column) places.push_back({counterLabels[column], 4, 0, column});
    for (const Place& place : places) {
        SCOPED_TRACE(place.text);
        wxStaticText* shown = labelShowing(place.text);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->GetFont().GetStyle(), wxFONTSTYLE_ITALIC);
        const Cell cell = cellOf(shown);
        ASSERT_NE(cell.grid, nullptr);
        EXPECT_EQ(cell.grid->GetCols(), place.gridColumns);
        EXPECT_EQ(cell.row, place.row);
        EXPECT_EQ(cell.column, place.column);
    }
}

TEST_F(MainDialogTest, OkWithoutEditsCommitsTheRaisedValues) {
    click(wxID_OK);
    EXPECT_TRUE(closed());
    EXPECT_EQ(raised, record());
}

TEST_F(MainDialogTest, OkAfterEditsCommitsWhatIsShownButKeepsTheBuildDate) {
    field(0)->SetValue("");
    field(1)->SetValue("Rocket II");
    field(2)->SetValue("(c) 2024");
    const int edited[] = {3, 0, 9, 2147483647};
    for (int counter = 0; counter < 4; ++counter) spin(counter)->SetValue(edited[counter]);
    const std::uint64_t loadedRow[] = {loaded.major, loaded.minor, loaded.patch, loaded.build};
    for (int counter = 0; counter < 4; ++counter) {
        EXPECT_EQ(loadedCounter(counter), std::to_string(loadedRow[counter])) << "row 2 follows edits";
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
        {"Cancel button", [this](gui::MainDialog*) { click(wxID_CANCEL); }},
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
        field(0)->SetValue("edited, then dropped");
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
    EXPECT_EQ(dialog->GetTitle(), dialogTitle);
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

        EXPECT_EQ(loadedCounter(3), std::to_string(value - 1));
        for (const int counter : {0, 3}) {
            auto* shown = dynamic_cast<wxTextCtrl*>(counterControl(counter));
            ASSERT_NE(shown, nullptr) << "counter " << counter;
            EXPECT_EQ(shown->GetValue(), std::to_string(value));
            // Wide enough for every digit: a field of the default width shows 18 of 20.
            EXPECT_GE(shown->GetSize().GetWidth(), shown->GetSizeFromText(shown->GetValue()).GetWidth());
            EXPECT_FALSE(shown->IsEditable());
            EXPECT_FALSE(shown->GetToolTipText().empty());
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

// What a spin control's text must be to be stored; anything else keeps the counter's last valid value.
TEST(CounterValidatorTest, ASpinTextIsANumberOnlyWhenItIsWholeAndInRange) {
    const struct {
        const char* text;
        std::optional<std::uint64_t> number;
    } texts[] = {
        {"0", 0},
        {"42", 42},
        {" 42 ", 42},
        {"0042", 42},
        {"000000000002147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {"1e3", std::nullopt},
        {"4.0", std::nullopt},
        {"4 2", std::nullopt},
        {"\xd9\xa3", std::nullopt},  // a digit of another script
    };
    for (const auto& c : texts) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(gui::CounterValidator::spinNumber(wxString::FromUTF8(c.text)), c.number);
    }
}
