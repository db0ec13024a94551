// Prints the versions that the program's two generated headers carry: "FULL_VERSION|fullVersion".
#include <iostream>

#include BUILDMARK_HEADER
#include "separator.h"
#include "version.h"

int main() {
    std::cout << FULL_VERSION << separator << version::fullVersion << "\n";
    return 0;
}
