#include "fuzzCheck.h"

#include <cstdio>
#include <cstdlib>

void fuzzCheck(bool holds, const char* property) {
    if (holds) return;
    // Not std::cerr: the harnesses silence it.
    std::fprintf(stderr, "property violated: %s\n", property);
    std::abort();
}
