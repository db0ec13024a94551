// Any bytes as the answers of the --init dialogue: it ends normally, with the number conversion's error or
// at an answer too long, and the configuration file it leaves always reads back.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>

#include "buildInfo.h"
#include "commandOptions.h"
#include "initMode.h"
#include "fuzzCheck.h"
#include "ScratchFolder.h"
#include "silencedStream.h"
#include "streamCapture.h"

namespace {

// Every input starts from the same file, so that each prompt offers a default to keep.
const std::string startingFile =
    "[buildInformation]\n"
    "buildDate = 2024-01-02 03:04:05\n"
    "buildNumber = 41\n"
    "companyName = Zyl\n"
    "copyright = (c) Zyl\n"
    "fileDecription = Tool\n"
    "internalName = tool\n"
    "majorRevision = 3\n"
    "majorVersion = 1\n"
    "minorRevision = 4\n"
    "minorVersion = 2\n"
    "originalFilename = tool.exe\n"
    "productName = Tool\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const silencedStream quietErrors(std::cerr);
    static const testsupport::ScratchFolder folder;
    commandOptions options;
    folder.write("appVersion.conf", startingFile);
    options.confFileName = folder.file("appVersion.conf");

    std::istringstream answers(std::string(reinterpret_cast<const char*>(bytes), size));
    {
        const streamCapture input(std::cin, answers.rdbuf());
        const silencedStream quietOutput(std::cout);
        try {
            initMode run(options);
        } catch (const std::exception& error) {
            const std::string message = error.what();
            fuzzCheck(message == "invalid stoi argument" || message == "stoi argument out of range" ||
                          message == "Answer too long: more than 16 MiB without a line end",
                      "only a number answer that does not convert, or one too long, ends the dialogue early");
        }
    }
    try {
        (void)readBuildInfo(options.confFileName);
    } catch (const std::exception&) {
        fuzzCheck(false, "the configuration file reads back after the dialogue");
    }
    return 0;
}
