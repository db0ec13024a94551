/*
 * Passes each text to its C stream by length, so embedded zero bytes go through, then flushes.
 */
#include "core/StandardStreams.h"

#include <cstdio>

namespace core::semver {

void printOut(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void printError(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace core::semver
