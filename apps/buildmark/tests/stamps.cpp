/*
 * Finds the guard and date in generated text and puts them into expected text, so that tests can
 * compare output stamped at a time unknown beforehand.
 */
#include "stamps.h"

#include <regex>

#include "replaced.h"

namespace {

// Returns the first capture group, not the whole match: APPVERSION_20231114221320_H gives
// 20231114221320. Without a match the result is empty.
std::string firstMatch(const std::string& text, const std::regex& shape) {
    std::smatch match;
    return std::regex_search(text, match, shape) ? match[1].str() : std::string();
}

}  // namespace

stamps stampsIn(const std::string& text) {
    static const std::regex guard("APPVERSION_([0-9]{14})_H");
    static const std::regex date("([0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2})");
    return {firstMatch(text, guard), firstMatch(text, date)};
}

std::string withStamps(const std::string& expected, const stamps& found) {
    return replaced(replaced(expected, "@GUARD@", found.guard), "@DATE@", found.date);
}
