#include "zyl_toolsBox/console.h"

#include <stdexcept>

namespace zyl_toolsBox {

namespace {

void writeParts(std::FILE* stream, std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) text += part;
    std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

void printOut(std::initializer_list<std::string_view> parts) { writeParts(stdout, parts); }

void printError(std::initializer_list<std::string_view> parts) {
    // What the run printed before comes first where both streams meet (a terminal, one pipe or file), as
    // the C++ library's std::cerr, tied to std::cout, had it.
    std::fflush(stdout);
    writeParts(stderr, parts);
}

void flushOut() { std::fflush(stdout); }

std::string leftAligned(std::string_view text, std::size_t width) {
    std::string aligned(text);
    if (aligned.size() < width) aligned.append(width - aligned.size(), ' ');
    return aligned;
}

bool lineReader::read(std::string& line, std::size_t limit) {
    line.clear();
    // The line feed of a CR LF is only looked for when the next line is read, so that a line ended by a
    // carriage return alone never waits for the character after it.
    if (afterCarriageReturn) {
        afterCarriageReturn = false;
        const int next = std::getc(input);
        if (next != '\n' && next != EOF) std::ungetc(next, input);
    }
    for (int c = std::getc(input); c != EOF; c = std::getc(input)) {
        if (c == '\n') return true;
        if (c == '\r') {
            afterCarriageReturn = true;
            return true;
        }
        if (line.size() == limit) {
            std::ungetc(c, input);
            throw std::length_error("line longer than " + std::to_string(limit) + " bytes");
        }
        line.push_back(static_cast<char>(c));
    }
    return !line.empty();
}

}  // namespace zyl_toolsBox
