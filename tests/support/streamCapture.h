#pragma once
// Collects what the code under test writes to a standard stream while the object lives.
// The "not found" lines and the usage are part of the contract, so tests compare them exactly.

#include <ostream>
#include <sstream>
#include <string>

class streamCapture {
public:
    // Starts collecting what goes to `stream` (std::cout or std::cerr).
    explicit streamCapture(std::ostream& stream);
    streamCapture(const streamCapture&) = delete;
    streamCapture& operator=(const streamCapture&) = delete;
    // Gives the stream its own buffer back.
    virtual ~streamCapture();

    // Everything written to the stream so far.
    std::string text() const { return captured.str(); }

private:
    std::ostream& stream;
    std::ostringstream captured;
    std::streambuf* original;
};
