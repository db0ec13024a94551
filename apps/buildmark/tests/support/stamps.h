#pragma once
// The two values of a Buildmark run that depend on the clock: the header's guard and the build date.
// Tests find them by their exact shape and put them into the expected text, which is compared whole.

#include <string>

struct stamps {
    std::string guard;  // the 14 digits of "APPVERSION_20190725094803_H"
    std::string date;   // like "2019-07-25 09:48:03"
};

// The first guard and the first date of their exact shape in `text`; empty when there is none.
stamps stampsIn(const std::string& text);
// `expected` with every "@GUARD@" and "@DATE@" replaced by `found`; a test failure when `expected`
// holds a placeholder whose stamp was not found.
std::string withStamps(const std::string& expected, const stamps& found);
