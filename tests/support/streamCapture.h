#pragma once
// Points a standard stream at another buffer for as long as it lives, then back at its own. By default it
// collects what the code under test writes there: the "not found" lines and the usage are part of the
// contract, so tests compare them exactly. The fuzzing harnesses feed std::cin from their bytes instead,
// and drop the programs' chatter.

#include <ios>
#include <sstream>
#include <streambuf>
#include <string>

class streamCapture {
public:
    // Starts collecting what goes to `stream` (std::cout or std::cerr).
    explicit streamCapture(std::ostream& stream);
    // Makes `stream` read or write `buffer` (not owned; it must outlive this object); text() stays empty.
    streamCapture(std::ios& stream, std::streambuf* buffer);
    streamCapture(const streamCapture&) = delete;
    streamCapture& operator=(const streamCapture&) = delete;
    // Gives the stream its own buffer back, with its error state cleared.
    virtual ~streamCapture();

    // Everything collected from the stream so far.
    std::string text() const { return captured.str(); }

private:
    std::ios& stream;
    std::ostringstream captured;
    std::streambuf* original;
};
