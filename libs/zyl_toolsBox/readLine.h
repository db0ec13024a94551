#pragma once
// Reading of one text line that treats LF and CR LF line ends alike.
// The configuration file and the console prompts both read lines this way.

#include <istream>
#include <string>

namespace zyl_toolsBox {

// Reads up to the next line feed into `line`, without it and without a carriage return before it.
// False when the stream had nothing left to read; `line` is then empty.
bool readLine(std::istream& in, std::string& line);

}  // namespace zyl_toolsBox
