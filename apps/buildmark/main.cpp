// Buildmark: keeps a product's build information in a configuration file and turns it into a header.
#include <exception>
#include <iostream>

#include "appVersion.h"
#include "commandOptions.h"
#include "incrementMode.h"
#include "initMode.h"
#include "zyl_toolsBox/atomicFile.h"

namespace {
commandOptions options;
}  // namespace

int main(int argc, char* argv[]) {
    // A file size limit or a closed output then fails a write, which is reported and cleaned up, instead of
    // killing the run.
    zyl_toolsBox::atomicFile::ignoreWriteSignals();

    std::cout << "Buildmark - " << FULL_VERSION << "\n" << BUILD_DATE << " - " << COPYRIGHT << "\n";
    if (!parseOptions(argc, argv, options)) return -1;
    try {
        switch (options.runMode) {
            case commandOptions::mode::initialization: {
                initMode run(options);
                break;
            }
            case commandOptions::mode::autoIncrement: {
                incrementMode run(options);
                break;
            }
            case commandOptions::mode::none:
                printUsage();
                break;
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return -1;
    }
    return 0;
}
