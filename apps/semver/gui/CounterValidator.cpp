#include "gui/CounterValidator.h"

#include <string>

#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace gui {

namespace {

#ifdef __WXGTK__
// GTK's reading of a spin control's text, after the toolkit's own: a text that is no number of the range
// is an error that reads as the control's value, anything else is read as usual.
gint rejectNonNumbers(GtkSpinButton* spin, gdouble* value, gpointer) {
    if (CounterValidator::spinNumber(wxString::FromUTF8(gtk_entry_get_text(GTK_ENTRY(spin))))) return FALSE;
    *value = gtk_spin_button_get_value(spin);  // wxWidgets reads the value even of an error
    return GTK_INPUT_ERROR;
}
#endif

}  // namespace

CounterValidator::CounterValidator(std::uint64_t* counter) : counter(counter) {
    // A validator receives its window's events before the window does.
    Bind(wxEVT_SPINCTRL, &CounterValidator::onSpin, this);
}

CounterValidator::CounterValidator(const CounterValidator& other)
    : wxValidator(other), counter(other.counter), lastValid(other.lastValid) {
    Bind(wxEVT_SPINCTRL, &CounterValidator::onSpin, this);
}

wxWindow* CounterValidator::createControl(wxWindow* parent, std::uint64_t* counter) {
    const CounterValidator validator(counter);
    if (*counter <= spinMaximum) {
        auto* spin = new wxSpinCtrl(parent, wxID_ANY);
        spin->SetRange(0, static_cast<int>(spinMaximum));
        spin->SetValidator(validator);
#ifdef __WXGTK__
        // GTK reads a text that is no number as 0 when the control is left or Return is pressed; told that
        // such a text is an error, it keeps its value and shows it again.
        GtkWidget* native = spin->GetHandle();
        gtk_spin_button_set_update_policy(GTK_SPIN_BUTTON(native), GTK_UPDATE_IF_VALID);
        g_signal_connect_after(native, "input", G_CALLBACK(rejectNonNumbers), nullptr);
#endif
        return spin;
    }
    // A spin control would clamp the number and write the clamped value back on OK.
    auto* field =
        new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY, validator);
    // Wide enough for the whole number, which a field of the default width cuts off.
    const wxString shown = std::to_string(*counter);
    field->SetMinSize(field->GetSizeFromText(shown));
    field->SetToolTip(_("Above 2147483647: this counter cannot be edited here and is kept as it is."));
    return field;
}

std::optional<std::uint64_t> CounterValidator::spinNumber(const wxString& text) {
    const wxString digits = wxString(text).Trim(true).Trim(false);
    if (digits.empty()) return std::nullopt;
    std::uint64_t number = 0;
    for (const wxUniChar character : digits) {
        if (character < '0' || character > '9') return std::nullopt;
        number = number * 10 + static_cast<std::uint64_t>(character.GetValue() - '0');
        if (number > spinMaximum) return std::nullopt;
    }
    return number;
}

wxObject* CounterValidator::Clone() const { return new CounterValidator(*this); }

bool CounterValidator::Validate(wxWindow*) { return true; }

bool CounterValidator::TransferToWindow() {
    wxWindow* window = GetWindow();
    if (!window || !counter) return false;
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(window)) {
        if (*counter > spinMaximum) return false;
        lastValid = *counter;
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
        *counter = spinNumber(spin->GetTextValue()).value_or(lastValid);
        return true;
    }
    return dynamic_cast<wxTextCtrl*>(window) != nullptr;
}

void CounterValidator::onSpin(wxSpinEvent& event) {
    lastValid = static_cast<std::uint64_t>(event.GetPosition());
    event.Skip();
}

}  // namespace gui
