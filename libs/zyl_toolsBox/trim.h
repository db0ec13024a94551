#pragma once
// Trimming of texts at both ends, with the one character set that the configuration store uses.
// Every section name, key and value passes through it before it is stored.

#include <string>

namespace zyl_toolsBox {

// Space, line feed, carriage return and tab.
inline constexpr const char* blankChars = " \n\r\t";

// `text` without the characters of `characters` at its start and at its end.
std::string trim(const std::string& text, const std::string& characters);

}  // namespace zyl_toolsBox
