// Buildmark: keeps a product's build information in a configuration file and turns it into a header.
#include <csignal>
#include <exception>
#include <iostream>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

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

#ifdef _WIN32
    // Answers are read as the configuration is, CR LF taken apart by readLine; a Ctrl-Z is no end of input.
    _setmode(_fileno(stdin), _O_BINARY);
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
