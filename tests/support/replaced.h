#pragma once
// Substitution of every occurrence of one text by another, for building expected file contents.
// Tests derive variants of a sample file this way instead of repeating it.

#include <string>

// `text` with every `from` replaced by `to`, left to right, replacements not searched again;
// an empty `from` changes nothing.
std::string replaced(std::string text, const std::string& from, const std::string& to);
