// Buildmark: keeps a product's build information in a configuration file and turns it into a header.
#include <csignal>
#include <exception>
#include <iostream>

#include "appVersion.h"
#include "commandOptions.h"
#include "incrementMode.h"
#include "initMode.h"

namespace {
commandOptions options;
}  // namespace

int main(int argc, char* argv[]) {
#ifdef SIGXFSZ
    // A file size limit then fails the write, which is reported and cleaned up, instead of killing the run.
    std::signal(SIGXFSZ, SIG_IGN);
#endif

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
