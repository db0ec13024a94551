#pragma once
// The decimal conversion of a text to a 32-bit signed number.
// The configuration store and the console prompts share it, so both accept and refuse the same texts.

#include <cstdint>
#include <string>

namespace zyl_toolsBox {

// Skips leading white space, reads an optional sign and decimal digits, and ignores whatever follows.
// Throws std::invalid_argument "invalid stoi argument" without digits,
// std::out_of_range "stoi argument out of range" outside the 32-bit signed range.
std::int32_t toInt(const std::string& text);

}  // namespace zyl_toolsBox
