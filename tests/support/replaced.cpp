/*
 * Continues behind each replacement, so replacing a by aa in aba ends with aabaa.
 */
#include "replaced.h"

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}
