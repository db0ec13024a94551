#pragma once
// Vernick's lines on standard output and standard error. They go through the C library's streams: the C++
// streams would cost every run their start-up (the standard streams' objects and the locale), which a silent
// run from a build step pays on every build. The dialog's module still writes through the C++ streams, which
// share these buffers, so that the order of lines holds either way.

#include <string_view>

namespace core::semver {

// Writes text on standard output and flushes it, so that it is there before anything written next to the
// same place by other means.
void printOut(std::string_view text);
// Writes text on standard error at once, in one piece.
void printError(std::string_view text);

}  // namespace core::semver
