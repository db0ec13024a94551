#include "gui/CounterValidator.h"

#include <string>

#include <wx/spinctrl.h>
#include <wx/textctrl.h>

namespace gui {

CounterValidator::CounterValidator(std::uint64_t* counter) : counter(counter) {}

CounterValidator::CounterValidator(const CounterValidator& other) : wxValidator(other), counter(other.counter) {}

wxWindow* CounterValidator::createControl(wxWindow* parent, std::uint64_t* counter) {
    const CounterValidator validator(counter);
    if (*counter <= spinMaximum) {
        auto* spin = new wxSpinCtrl(parent, wxID_ANY);
        spin->SetRange(0, static_cast<int>(spinMaximum));
        spin->SetValidator(validator);
        return spin;
    }
    // A spin control would clamp the number and write the clamped value back on OK.
    auto* field = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY,
                                 validator);
    field->SetToolTip(_("Above 2147483647: this counter cannot be edited here and is kept as it is."));
    return field;
}

wxObject* CounterValidator::Clone() const { return new CounterValidator(*this); }

bool CounterValidator::Validate(wxWindow*) { return true; }

bool CounterValidator::TransferToWindow() {
    wxWindow* window = GetWindow();
    if (!window || !counter) return false;
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(window)) {
        if (*counter > spinMaximum) return false;
        spin->SetValue(static_cast<int>(*counter));
        return true;
    }
    if (auto* field = dynamic_cast<wxTextCtrl*>(window)) {
        field->ChangeValue(std::to_string(*counter));
        return true;
    }
    return false;
}

bool CounterValidator::TransferFromWindow() {
    wxWindow* window = GetWindow();
    if (!window || !counter) return false;
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(window)) {
        *counter = static_cast<std::uint64_t>(spin->GetValue());
        return true;
    }
    return dynamic_cast<wxTextCtrl*>(window) != nullptr;
}

}  // namespace gui
