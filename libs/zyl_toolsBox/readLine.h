#pragma once
// Reading of one text line of console input that treats LF, CR LF and a lone CR alike, as the
// configuration file does.

#include <cstddef>
#include <istream>
#include <string>

namespace zyl_toolsBox {

// Reads up to the next line end into `line`, without it: a line feed, a carriage return and line feed, or a
// carriage return alone. False when the stream had nothing left to read; `line` is then empty. Throws
// std::length_error once the line holds more than `limit` bytes, so that input without end (a device, an
// endless line) cannot grow it without bound; the rest of that line is left unread.
bool readLine(std::istream& in, std::string& line, std::size_t limit);

}  // namespace zyl_toolsBox
