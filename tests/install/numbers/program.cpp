// Prints the versions that the program's two generated headers carry: "FULL_VERSION|fullVersion".
#include <iostream>

#include "appVersion.h"
#include "version.h"

int main() {
    std::cout << FULL_VERSION << "|" << version::fullVersion << "\n";
    return 0;
}
