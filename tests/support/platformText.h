#pragma once
// Expected texts with the line ends that the platform's text files and console streams write:
// CR LF on Windows, LF elsewhere. Tests state their texts with LF and compare them through this.

#include <string>

// `text` with each LF as the platform writes it.
std::string platformText(const std::string& text);
