/*
 * Collects the matches in text order, so a name met twice keeps its last value.
 */
#include "NamedValues.h"

std::map<std::string, std::string> namedValues(const std::string& text, const std::regex& line) {
    std::map<std::string, std::string> values;
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it)
        values[(*it)[1]] = (*it)[3].matched ? (*it)[3].str() : (*it)[4].str();
    return values;
}
