#include "gui/wxStringValidator.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/datetime.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gui/TextBytes.h"

namespace {

const wxString isoDate = "%Y-%m-%d";

// The whole text as a date of the form 2021-03-07, or the toolkit's invalid date.
wxDateTime parseIsoDate(const wxString& text) {
    wxDateTime date;
    wxString::const_iterator end;
    if (!date.ParseFormat(text, isoDate, &end) || end != text.end()) return wxInvalidDateTime;
    return date;
}

wxString formatIsoDate(const wxDateTime& date) { return date.IsValid() ? date.Format(isoDate) : wxString(); }

// The whole text that a button, a label, a text field or a combo box shows; false for the other kinds.
bool shownText(wxWindow* window, wxString& text) {
    if (dynamic_cast<wxButton*>(window) || dynamic_cast<wxStaticText*>(window)) {
        text = window->GetLabel();
    } else if (auto* field = dynamic_cast<wxTextCtrl*>(window)) {
        text = field->GetValue();
    } else if (auto* combo = dynamic_cast<wxComboBox*>(window)) {
        text = combo->GetValue();
    } else {
        return false;
    }
    return true;
}

}  // namespace

wxStringValidator::wxStringValidator(std::string* value) : value(value) {}

wxStringValidator::wxStringValidator(const wxStringValidator& other)
    : wxValidator(other), value(other.value), kept(other.kept), shownInstead(other.shownInstead) {}

wxObject* wxStringValidator::Clone() const { return new wxStringValidator(*this); }

bool wxStringValidator::Validate(wxWindow*) { return true; }

// A combo box is also a choice control, so it is tested first.
bool wxStringValidator::TransferToWindow() {
    wxWindow* window = GetWindow();
    if (!window || !value) return false;
    const wxString text = TextBytes::decoded(*value);

    if (auto* button = dynamic_cast<wxButton*>(window)) {
        button->SetLabel(text);
    } else if (auto* label = dynamic_cast<wxStaticText*>(window)) {
        label->SetLabel(text);
    } else if (auto* field = dynamic_cast<wxTextCtrl*>(window)) {
        field->SetValue(text);
    } else if (auto* combo = dynamic_cast<wxComboBox*>(window)) {
        combo->SetValue(text);
    } else if (auto* choice = dynamic_cast<wxChoice*>(window)) {
        choice->SetStringSelection(text);  // no matching item: the selection stays
    } else if (auto* picker = dynamic_cast<wxDatePickerCtrl*>(window)) {
        picker->SetValue(parseIsoDate(text));
    } else {
        return false;
    }

    const bool wasKept = kept.has_value();
    kept.reset();
    if (shownText(window, shownInstead) && TextBytes::encoded(shownInstead) != *value) {
        kept = *value;
        window->SetToolTip(_("This text cannot be shown here exactly; it is kept as it is unless you edit it."));
    } else if (wasKept) {
        window->UnsetToolTip();
    }
    return true;
}

bool wxStringValidator::TransferFromWindow() {
    wxWindow* window = GetWindow();
    if (!window || !value) return false;
    wxString text;

    if (shownText(window, text)) {
        // a button, a label, a text field or a combo box
    } else if (auto* choice = dynamic_cast<wxChoice*>(window)) {
        text = choice->GetStringSelection();
    } else if (auto* picker = dynamic_cast<wxDatePickerCtrl*>(window)) {
        text = formatIsoDate(picker->GetValue());
    } else {
        return false;
    }
    *value = kept && text == shownInstead ? *kept : TextBytes::encoded(text);
    return true;
}
