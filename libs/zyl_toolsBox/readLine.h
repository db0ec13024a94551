#pragma once
// Reading of one text line of console input that treats LF, CR LF and a lone CR alike, as the
// configuration file does.

#include <istream>
#include <string>

namespace zyl_toolsBox {

// Reads up to the next line end into `line`, without it: a line feed, a carriage return and line feed, or a
// carriage return alone. False when the stream had nothing left to read; `line` is then empty.
bool readLine(std::istream& in, std::string& line);

}  // namespace zyl_toolsBox
