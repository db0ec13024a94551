// A tiny project's program: it prints the version that its two generated headers carry.
// CMakeLists.txt has "Buildmark -i" make appVersion.h and "Vernick -s -r" make version.h in the build folder.
#include <iostream>

#include "appVersion.h"
#include "version.h"

int main() {
    std::cout << "From appVersion.h: " << PRODUCT_NAME << " " << FULL_VERSION << " (" << BUILD_DATE << ")\n"
              << "                   " << COMPANY_NAME << ", " << COPYRIGHT << "\n"
              << "From version.h:    " << version::productName << " " << version::fullVersion << " ("
              << version::buildDate << ")\n"
              << "                   " << version::companyName << ", " << version::copyright << "\n";
    return 0;
}
