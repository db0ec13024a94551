/*
 * Puts a CR before each LF on Windows, even after an existing CR.
 */
#include "platformText.h"

std::string platformText(const std::string& text) {
#ifdef _WIN32
    std::string converted;
    for (const char c : text) {
        if (c == '\n') converted += '\r';
        converted += c;
    }
    return converted;
#else
    return text;
#endif
}
