#pragma once
// Binds one narrow string of the program to one toolkit control, so that the parent window's data
// transfer copies the string into the control and back. It serves buttons, labels, text fields,
// combo boxes, choices and date pickers; it checks nothing.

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
};
