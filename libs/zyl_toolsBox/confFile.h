#pragma once
// The sectioned key/value store kept in memory: sections of keys with text values.
// Lookups report a missing entry on standard error and fall back to the caller's default.

#include <cstdint>
#include <map>
#include <string>

namespace zyl_toolsBox {

class confFile {
public:
    using keyMap = std::map<std::string, std::string>;

    virtual ~confFile();

    // True when `section` holds `key`, compared exactly; otherwise a "not found" line on stderr.
    bool exists(const std::string& section, const std::string& key) const;
    // The stored value, which may be empty; `defaultValue` after the "not found" line when missing.
    std::string getValue(const std::string& section, const std::string& key, const std::string& defaultValue) const;
    // The stored value converted by toInt, 0 when missing; throws toInt's errors for a non-number.
    std::int32_t getInt(const std::string& section, const std::string& key) const;
    // Stores `value` under `section` and `key`, all three trimmed of blankChars, creating what is missing.
    void setValue(const std::string& section, const std::string& key, const std::string& value);

    std::map<std::string, keyMap> sections;
};

}  // namespace zyl_toolsBox
