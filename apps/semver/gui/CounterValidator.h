#pragma once
// Binds one version counter to its control in the main dialog: a spin control when the counter fits
// its 32-bit range, otherwise a read-only text field that shows the number whole and never changes it.
// A spin control whose text is no number of its range (letters, nothing, a sign, too many digits) keeps its
// last valid value: that is the value stored, and the text shown again once the control is left.

#include <cstdint>
#include <optional>

#include <wx/validate.h>

class wxSpinEvent;
class wxString;
class wxWindow;

namespace gui {

class CounterValidator : public wxValidator {
public:
    // The largest counter that a spin control can show and edit.
    static constexpr std::uint64_t spinMaximum = 2147483647;

    // counter: the bound counter, not owned; it must outlive the control.
    explicit CounterValidator(std::uint64_t* counter);
    CounterValidator(const CounterValidator& other);
    CounterValidator& operator=(const CounterValidator&) = delete;

    // A new control for the counter's current value, owned by parent and bound to the counter.
    static wxWindow* createControl(wxWindow* parent, std::uint64_t* counter);

    // The number that text shows: decimal digits only, blanks around them allowed, at most spinMaximum.
    static std::optional<std::uint64_t> spinNumber(const wxString& text);

    // A copy of this validator, for the control that it is set on.
    wxObject* Clone() const override;
    // Always true: an invalid text is never stored.
    bool Validate(wxWindow* parent) override;
    // Shows the counter; false when it does not fit the control or the window is of another kind.
    bool TransferToWindow() override;
    // Stores a spin control's number in the counter, or its last valid one when its text is none;
    // a read-only field leaves the counter as it is.
    bool TransferFromWindow() override;

private:
    // Each value that the spin control takes becomes the last valid value.
    void onSpin(wxSpinEvent& event);

    std::uint64_t* counter;
    std::uint64_t lastValid = 0;
};

}  // namespace gui
