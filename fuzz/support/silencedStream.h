#pragma once
// An output stream whose text is dropped for as long as this object lives.
// The programs' messages ("not found" lines, prompts) are expected and would only drown the fuzzer's log.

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
