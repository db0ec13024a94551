#include "gui/wxStringValidator.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/datetime.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

const wxString isoDate = "%Y-%m-%d";

// The whole text as a date of the form 2021-03-07, or the toolkit's invalid date.
wxDateTime parseIsoDate(const wxString& text) {
    wxDateTime date;
    wxString::const_iterator end;
    if (!date.ParseFormat(text, isoDate, &end) || end != text.end()) return wxInvalidDateTime;
    return date;
}

wxString formatIsoDate(const wxDateTime& date) {
    return date.IsValid() ? date.Format(isoDate) : wxString();
}

}  // namespace

wxStringValidator::wxStringValidator(std::string* value) : value(value) {}

wxStringValidator::wxStringValidator(const wxStringValidator& other) : wxValidator(other), value(other.value) {}

wxObject* wxStringValidator::Clone() const { return new wxStringValidator(*this); }

bool wxStringValidator::Validate(wxWindow*) { return true; }

// A combo box is also a choice control, so it is tested first.
bool wxStringValidator::TransferToWindow() {
    wxWindow* window = GetWindow();
    if (!window || !value) return false;
    const wxString text(value->c_str(), wxConvLibc);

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
    return true;
}

bool wxStringValidator::TransferFromWindow() {
    wxWindow* window = GetWindow();
    if (!window || !value) return false;
    wxString text;

    if (auto* button = dynamic_cast<wxButton*>(window)) {
        text = button->GetLabel();
    } else if (auto* label = dynamic_cast<wxStaticText*>(window)) {
        text = label->GetLabel();
    } else if (auto* field = dynamic_cast<wxTextCtrl*>(window)) {
        text = field->GetValue();
    } else if (auto* combo = dynamic_cast<wxComboBox*>(window)) {
        text = combo->GetValue();
    } else if (auto* choice = dynamic_cast<wxChoice*>(window)) {
        text = choice->GetStringSelection();
    } else if (auto* picker = dynamic_cast<wxDatePickerCtrl*>(window)) {
        text = formatIsoDate(picker->GetValue());
    } else {
        return false;
    }
    const wxScopedCharBuffer bytes = text.mb_str(wxConvLibc);
    value->assign(bytes.data(), bytes.length());
    return true;
}
