/*
 * Checks how a wxStringValidator moves text between a std::string and the control it is attached
 * to. Each test creates controls under the fixture's frame, attaches validators through bind() or
 * SetValidator(), and calls the transfers directly, so no dialog has to be shown. Controls that
 * hold free text share one table-driven test; choices and date pickers have their own, because
 * they can hold only certain values. The last tests cover missing windows or strings, unsupported
 * controls and several controls bound to one string. The wx application must already be started,
 * as the fixture uses wxTheApp.
 */
#include "gui/wxStringValidator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// A hidden frame that parents the controls of one test.
class wxStringValidatorTest : public testing::Test {
protected:
    void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, "validator"); }
    void TearDown() override {
        // Destroy() on a frame only queues it for deletion. Idle processing carries that out, so
        // that no frame lingers into the next test; the child controls go with it.
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }

    // Attaches a validator bound to text and returns the control.
    template <typename Control>
    Control* bind(Control* control, std::string* text) {
        // SetValidator() stores a clone, so the temporary may die here. The clone still points to
        // text, which must outlive any transfer.
        control->SetValidator(wxStringValidator(text));
        return control;
    }

    wxFrame* frame = nullptr;
};

// One kind of control whose whole text the validator carries both ways.
struct TextKind {
    // Appears only in the failure trace, to tell which row of the table failed.
    const char* name;
    std::function<wxWindow*(wxWindow*)> create;
    // Reads the text back from the control itself, independently of the validator.
    std::function<wxString(wxWindow*)> shown;
    // Sets the control's text from code in place of a user's typing.
    std::function<void(wxWindow*, const wxString&)> type;
};

// Every control starts with "old", which differs from both samples, so a transfer that does
// nothing is noticed even when the sample is empty.
const TextKind textKinds[] = {
    {"button", [](wxWindow* p) { return new wxButton(p, wxID_ANY, "old"); }, [](wxWindow* w) { return w->GetLabel(); },
     [](wxWindow* w, const wxString& t) { w->SetLabel(t); }},
    {"label", [](wxWindow* p) { return new wxStaticText(p, wxID_ANY, "old"); },
     [](wxWindow* w) { return w->GetLabel(); }, [](wxWindow* w, const wxString& t) { w->SetLabel(t); }},
    {"text field", [](wxWindow* p) { return new wxTextCtrl(p, wxID_ANY, "old"); },
     [](wxWindow* w) { return static_cast<wxTextCtrl*>(w)->GetValue(); },
     [](wxWindow* w, const wxString& t) { static_cast<wxTextCtrl*>(w)->SetValue(t); }},
    {"combo box",
     [](wxWindow* p) {
         // None of the texts used in the test is in this list, so the combo box must carry free
         // text and not just its items.
         const wxString items[] = {"first", "second"};
         return new wxComboBox(p, wxID_ANY, "old", wxDefaultPosition, wxDefaultSize, 2, items);
     },
     [](wxWindow* w) { return static_cast<wxComboBox*>(w)->GetValue(); },
     [](wxWindow* w, const wxString& t) { static_cast<wxComboBox*>(w)->SetValue(t); }},
};

}  // namespace

TEST_F(wxStringValidatorTest, TextKindsCarryTheWholeTextBothWays) {
    for (const TextKind& kind : textKinds) {
        // The ampersand marks a shortcut key in button and label texts, so this sample also shows
        // that it survives the transfer.
        for (const std::string sample : {"Hello & <World>", ""}) {
            SCOPED_TRACE(std::string(kind.name) + " with \"" + sample + "\"");
            std::string text = sample;
            wxWindow* control = kind.create(frame);
            control->SetValidator(wxStringValidator(&text));

            ASSERT_TRUE(control->GetValidator()->TransferToWindow());
            EXPECT_EQ(kind.shown(control), wxString(sample));

            kind.type(control, "typed");
            ASSERT_TRUE(control->GetValidator()->TransferFromWindow());
            EXPECT_EQ(text, "typed");

            // Clearing the control must empty the string too, not leave "typed" in it.
            kind.type(control, "");
            ASSERT_TRUE(control->GetValidator()->TransferFromWindow());
            EXPECT_EQ(text, "");
        }
    }
}

// "beta" selects index 1, and reading back stores the item's own spelling, so a round trip changes
// the string to "Beta".
TEST_F(wxStringValidatorTest, ChoiceSelectsAnItemWithoutRegardToCase) {
    const wxString items[] = {"Alpha", "Beta"};
    std::string text = "beta";
    auto* choice = bind(new wxChoice(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, items), &text);

    ASSERT_TRUE(choice->GetValidator()->TransferToWindow());
    EXPECT_EQ(choice->GetSelection(), 1);
    ASSERT_TRUE(choice->GetValidator()->TransferFromWindow());
    EXPECT_EQ(text, "Beta");
}

// An unknown text is not an error: the transfer succeeds but alters neither the selection nor the
// string.
TEST_F(wxStringValidatorTest, ChoiceWithoutMatchingItemKeepsItsSelection) {
    const wxString items[] = {"Alpha", "Beta"};
    std::string text = "Gamma";
    auto* choice = bind(new wxChoice(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, items), &text);
    // Selects an item first, so that a transfer that cleared the selection would show.
    choice->SetSelection(0);

    EXPECT_TRUE(choice->GetValidator()->TransferToWindow());
    EXPECT_EQ(choice->GetSelection(), 0);
    EXPECT_EQ(text, "Gamma");
}

// No selection is a valid state that replaces the old text with an empty one; keeping "stale"
// would hide that nothing is chosen.
TEST_F(wxStringValidatorTest, ChoiceWithoutSelectionGivesEmptyText) {
    const wxString items[] = {"Alpha", "Beta"};
    std::string text = "stale";
    auto* choice = bind(new wxChoice(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, items), &text);
    ASSERT_EQ(choice->GetSelection(), wxNOT_FOUND);

    ASSERT_TRUE(choice->GetValidator()->TransferFromWindow());
    EXPECT_EQ(text, "");
}

// The rejected samples each break one thing: a space after or before, a missing day, another
// order, no text, and a day that February does not have. Each must leave the picker without a
// date, and reading it back then empties the string.
TEST_F(wxStringValidatorTest, DatePickerTakesOnlyACompleteIsoDate) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"2021-03-07", true}, {"2021-03-07 ", false}, {" 2021-03-07", false}, {"2021-03", false}, {"07/03/2021", false},
        {"", false},          {"2021-02-30", false},
    };
    for (const auto& sample : cases) {
        SCOPED_TRACE(std::string("\"") + sample.text + "\"");
        std::string text = sample.text;
        // wxDP_ALLOWNONE lets the picker hold no date, which the invalid samples need. It starts
        // at a valid date, so an ignored transfer would be noticed.
        auto* picker = bind(new wxDatePickerCtrl(frame, wxID_ANY, wxDateTime(1, wxDateTime::Jan, 2000),
                                                 wxDefaultPosition, wxDefaultSize, wxDP_DEFAULT | wxDP_ALLOWNONE),
                            &text);

        ASSERT_TRUE(picker->GetValidator()->TransferToWindow());
        const wxDateTime shown = picker->GetValue();
        ASSERT_EQ(shown.IsValid(), sample.valid);
        if (sample.valid) {
            EXPECT_EQ(shown.FormatISODate(), "2021-03-07");
        }

        ASSERT_TRUE(picker->GetValidator()->TransferFromWindow());
        EXPECT_EQ(text, sample.valid ? "2021-03-07" : "");
    }
}

TEST_F(wxStringValidatorTest, TransfersFailWithoutWindowOrString) {
    std::string text = "kept";
    // Never attached to a control, so it has a string but no window.
    wxStringValidator detached(&text);
    EXPECT_FALSE(detached.TransferToWindow());
    EXPECT_FALSE(detached.TransferFromWindow());
    EXPECT_EQ(text, "kept");

    // The opposite case: a window but no string. The field must keep its text after both failed
    // transfers.
    auto* field = bind(new wxTextCtrl(frame, wxID_ANY, "shown"), static_cast<std::string*>(nullptr));
    EXPECT_FALSE(field->GetValidator()->TransferToWindow());
    EXPECT_FALSE(field->GetValidator()->TransferFromWindow());
    EXPECT_EQ(field->GetValue(), "shown");
}

// A checkbox has a label that could be mistaken for its text, so the test also checks that label
// and string stay untouched.
TEST_F(wxStringValidatorTest, OtherControlKindsAreRefused) {
    std::string text = "kept";
    auto* box = bind(new wxCheckBox(frame, wxID_ANY, "label"), &text);
    EXPECT_FALSE(box->GetValidator()->TransferToWindow());
    EXPECT_FALSE(box->GetValidator()->TransferFromWindow());
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(box->GetLabel(), "label");
}

// Both validators are clones with their own window but one shared string, so writing through one
// control changes what the other will show at its next transfer.
TEST_F(wxStringValidatorTest, EachControlOwnsItsCloneOfOneBinding) {
    std::string text = "shared";
    auto* first = bind(new wxTextCtrl(frame, wxID_ANY), &text);
    auto* second = bind(new wxTextCtrl(frame, wxID_ANY), &text);
    ASSERT_NE(first->GetValidator(), second->GetValidator());
    EXPECT_EQ(first->GetValidator()->GetWindow(), first);
    EXPECT_EQ(second->GetValidator()->GetWindow(), second);

    // The frame walks its children and runs each one's validator, as a dialog does when it opens.
    ASSERT_TRUE(frame->TransferDataToWindow());
    EXPECT_EQ(first->GetValue(), "shared");
    EXPECT_EQ(second->GetValue(), "shared");

    second->SetValue("from second");
    // Only the second control is read here. Reading the first afterwards would put "shared" back
    // into the string.
    ASSERT_TRUE(second->GetValidator()->TransferFromWindow());
    EXPECT_EQ(text, "from second");
    EXPECT_TRUE(first->GetValidator()->Validate(frame));
}
