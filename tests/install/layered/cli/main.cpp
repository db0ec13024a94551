// Prints the versions that each part was built with: "library|object library|program".
#include <iostream>

#include "appVersion.h"
#include "checker.h"
#include "cmdline.h"

int main() {
    std::cout << checkerVersion() << "|" << programVersion() << "|" << BUILD_NUMBER << "\n";
    return 0;
}
