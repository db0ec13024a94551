#include "zyl_toolsBox/confFile.h"

#include <iostream>

#include "zyl_toolsBox/toInt.h"
#include "zyl_toolsBox/trim.h"

namespace zyl_toolsBox {

confFile::~confFile() = default;

bool confFile::exists(const std::string& section, const std::string& key) const {
    const auto found = sections.find(section);
    if (found != sections.end() && found->second.count(key) != 0) return true;
    std::cerr << "[" << section << "]::" << key << " not found\n";
    return false;
}

std::string confFile::getValue(const std::string& section, const std::string& key,
                               const std::string& defaultValue) const {
    return exists(section, key) ? sections.at(section).at(key) : defaultValue;
}

std::int32_t confFile::getInt(const std::string& section, const std::string& key) const {
    return toInt(getValue(section, key, "0"));
}

void confFile::setValue(const std::string& section, const std::string& key, const std::string& value) {
    sections[trim(section, blankChars)][trim(key, blankChars)] = trim(value, blankChars);
}

}  // namespace zyl_toolsBox
