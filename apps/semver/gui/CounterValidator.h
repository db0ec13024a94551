#pragma once
// Binds one version counter to its control in the main dialog: a spin control when the counter fits
// its 32-bit range, otherwise a read-only text field that shows the number and never changes it.

#include <cstdint>

#include <wx/validate.h>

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

    // A copy of this validator, for the control that it is set on.
    wxObject* Clone() const override;
    // Always true: the spin control's range is the only rule.
    bool Validate(wxWindow* parent) override;
    // Shows the counter; false when it does not fit the control or the window is of another kind.
    bool TransferToWindow() override;
    // Stores a spin control's value in the counter; a read-only field leaves it as it is.
    bool TransferFromWindow() override;

private:
    std::uint64_t* counter;
};

}  // namespace gui
