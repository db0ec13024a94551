#pragma once
// Points a standard stream at another buffer for as long as it lives, then back at its own.
// The harnesses feed standard input from the fuzzer's bytes and keep the programs' chatter out of its log.

#include <ios>
#include <streambuf>

class streamRedirect {
public:
    // Makes `stream` read or write `buffer` (not owned; it must outlive this object).
    streamRedirect(std::ios& stream, std::streambuf* buffer);
    streamRedirect(const streamRedirect&) = delete;
    streamRedirect& operator=(const streamRedirect&) = delete;
    // Gives the stream its own buffer back, with its error state cleared.
    virtual ~streamRedirect();

private:
    std::ios& stream;
    std::streambuf* original;
};
