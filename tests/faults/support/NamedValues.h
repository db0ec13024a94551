#pragma once
// The values that a generated header defines, read back by name from its lines, so that tests can write the
// header again from them and compare. Each program's header has its own line shape; this reads either.

#include <map>
#include <regex>
#include <string>

// The values of text's lines that match line, by name: its group 1 is the name, group 3 a quoted value
// without its quotes, group 4 a bare one.
std::map<std::string, std::string> namedValues(const std::string& text, const std::regex& line);
