/*
 * Finds a run's clock-dependent guard and date by regular expression and substitutes them into
 * expected text, so the rest can be compared exactly.
 */
#include "stamps.h"

#include <gtest/gtest.h>

#include <regex>

#include "replaced.h"

namespace {

std::string firstMatch(const std::string& text, const std::regex& shape) {
    std::smatch match;
    // Group 1 leaves out what surrounds the stamp: "APPVERSION_20190725094803_H" gives
    // "20190725094803".
    return std::regex_search(text, match, shape) ? match[1].str() : std::string();
}

}  // namespace

stamps stampsIn(const std::string& text) {
    static const std::regex guard("APPVERSION_([0-9]{14})_H");
    static const std::regex date("([0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2})");
    return {firstMatch(text, guard), firstMatch(text, date)};
}

std::string withStamps(const std::string& expected, const stamps& found) {
    // A placeholder for a stamp that the run did not write must not match an empty text.
    if (expected.find("@GUARD@") != std::string::npos && found.guard.empty()) ADD_FAILURE() << "no guard was written";
    // ADD_FAILURE is not fatal, so a missing date is reported even after a missing guard.
    if (expected.find("@DATE@") != std::string::npos && found.date.empty()) ADD_FAILURE() << "no date was written";
    return replaced(replaced(expected, "@GUARD@", found.guard), "@DATE@", found.date);
}
