#pragma once
// Binds one narrow string of the program to one toolkit control, so that the parent window's data
// transfer copies the string into the control and back. It serves buttons, labels, text fields,
// combo boxes, choices and date pickers; it checks nothing. Texts are bytes in the encoding that TextBytes
// gives; a text that a control cannot show exactly (bytes that are no text of that encoding, more than the
// control holds) keeps its bytes unless the user changes what the control shows.

#include <optional>
#include <string>

#include <wx/validate.h>

class wxStringValidator : public wxValidator {
public:
    // value: the bound string, not owned; it must outlive the control.
    explicit wxStringValidator(std::string* value);
    // Copies the associated window and the string pointer.
    wxStringValidator(const wxStringValidator& other);
    wxStringValidator& operator=(const wxStringValidator&) = delete;

    // A copy of this validator, for the control that it is set on.
    wxObject* Clone() const override;
    // Always true.
    bool Validate(wxWindow* parent) override;
    // Shows the string in the control; false without a window, without a string or for another kind of control.
    bool TransferToWindow() override;
    // Stores the control's content in the string; false in the same cases.
    bool TransferFromWindow() override;

private:
    std::string* value;
    // The bytes that the control could not show exactly, and what it showed instead.
    std::optional<std::string> kept;
    wxString shownInstead;
};
