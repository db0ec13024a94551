// Buildmark: keeps a product's build information in a configuration file and turns it into a header.
#include <exception>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "appVersion.h"
#include "commandOptions.h"
#include "incrementMode.h"
#include "initMode.h"
#include "zyl_toolsBox/atomicFile.h"
#include "zyl_toolsBox/console.h"

namespace {
commandOptions options;
}  // namespace

int main(int argc, char* argv[]) {
    // A file size limit or a closed output then fails a write, which is reported and cleaned up, instead of
    // killing the run.
    zyl_toolsBox::atomicFile::ignoreWriteSignals();

#ifdef _WIN32
    // Answers are read as the configuration is, line ends taken apart by the reader; a Ctrl-Z is no end of input.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    zyl_toolsBox::printOut({"Buildmark - " FULL_VERSION "\n" BUILD_DATE " - " COPYRIGHT "\n"});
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
        zyl_toolsBox::printError({error.what(), "\n"});
        return -1;
    }
    return 0;
}
