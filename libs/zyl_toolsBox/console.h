#pragma once
// Console output and input through the C library's streams. Standard output is buffered as the C library
// buffers it (by line on a terminal, by block in a pipe or a file); standard error is not, and takes each
// message in one write. None of the C++ library's streams is used: setting them up, which every program
// that links them pays at start, would cost a run as much as all the rest of its start.

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

namespace zyl_toolsBox {

// Writes the parts, one after another, to standard output.
void printOut(std::initializer_list<std::string_view> parts);
// Sends on what standard output holds, then writes the parts to standard error in one piece, so that other
// output cannot split the message.
void printError(std::initializer_list<std::string_view> parts);
// Sends on what standard output holds: before a prompt waits for its answer, or before a file that may be the
// output itself is written.
void flushOut();
// `text` followed by blanks up to `width` characters; a longer text is kept whole.
std::string leftAligned(std::string_view text, std::size_t width);

// Reads the lines of a C stream, treating LF, CR LF and a lone CR alike, as the configuration file does.
class lineReader {
public:
    explicit lineReader(std::FILE* input) : input(input) {}

    // Reads up to the next line end into `line`, without it. False when the stream had nothing left to read;
    // `line` is then empty. Throws std::length_error once the line holds more than `limit` bytes, so that
    // input without end (a device, an endless line) cannot grow it without bound; the rest of that line is
    // left unread.
    bool read(std::string& line, std::size_t limit);

private:
    std::FILE* input;
    // The last line ended at a carriage return: a line feed that comes next belongs to it.
    bool afterCarriageReturn = false;
};

}  // namespace zyl_toolsBox
