#pragma once
// Output streams whose text is dropped for as long as these objects live.
// The programs' messages ("not found" lines, prompts) are expected and would only drown the fuzzer's log.

#include <cstdio>
#include <memory>
#include <ostream>
#include <streambuf>

#include "streamCapture.h"

class silencedStream {
public:
    // Drops everything written to `stream` until this object is destroyed.
    explicit silencedStream(std::ostream& stream);
    virtual ~silencedStream();

private:
    std::unique_ptr<std::streambuf> discard;
    streamCapture redirect;
};

// The same for a C stream, stdout or stderr, which Buildmark writes to. Its descriptor goes to /dev/null
// meanwhile, libFuzzer's own output on stderr with it: keep it around the calls that print, not around a
// fuzzCheck.
class silencedStdio {
public:
    explicit silencedStdio(std::FILE* stream);
    silencedStdio(const silencedStdio&) = delete;
    silencedStdio& operator=(const silencedStdio&) = delete;
    virtual ~silencedStdio();

private:
    std::FILE* stream;
    int saved;  // the stream's own descriptor, kept under another number meanwhile
};
